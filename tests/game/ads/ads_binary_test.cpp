// The ads through the real binary: the house client, its thread and its cards.
#include <gtest/gtest.h>

#include "support/binary_run.h"

namespace peekshot::game {
namespace {

using test::BinaryRunTest;
using test::Result;
namespace fs = std::filesystem;

class AdsBinaryTest : public BinaryRunTest {
 protected:
  struct Line {
    int frame;
    std::string text;
  };
  std::vector<Line> logLines(const fs::path& trace) {
    std::vector<Line> out;
    for (auto& f : readTrace(trace))
      for (auto& l : f["log"]) out.push_back({f["frame"].get<int>(), l.get<std::string>()});
    return out;
  }
  static int frameOf(const std::vector<Line>& lines, const std::string& text, int after = 0) {
    for (const Line& l : lines)
      if (l.text == text && l.frame > after) return l.frame;
    return -1;
  }
  std::string pref(const std::string& key) {
    return run({"prefs", "get", key, "--data-dir", (dir / "data").string()}).out;
  }
};

// The close button of a full-screen card sits in its top-right corner: at 640 x 960 its
// centre is 56 pixels in from the right and the top.
const char* kTapClose =
    "{\"frame\": %d, \"pointer\": \"down\", \"x\": 584, \"y\": 904}\n"
    "{\"frame\": %d, \"pointer\": \"up\"}\n";

std::string tapClose(int frame) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, kTapClose, frame, frame + 1);
  return buffer;
}

TEST_F(AdsBinaryTest, TheTitlesRewardButtonPlaysTheRewardedCardAndAddsALife) {
  // The title's interstitial comes first; once it is closed the reward button is up.
  fs::path script =
      write("ads.jsonl",
            tapClose(150) + "{\"frame\": 170, \"click\": \"BUTTON_REWARD\"}\n" + tapClose(400));
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--frames", "430", "--input", script.string(), "--trace", trace.string(),
                           "--trace-objects", "ADMOB,BUTTON_REWARD"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(pref("COIN1UP"), "1\n");

  std::vector<Line> lines = logLines(trace);
  int opened = frameOf(lines, "InterstitialOpened");
  int closed = frameOf(lines, "InterstitialClosed");
  int rewardOpened = frameOf(lines, "RewardedAdOpened");
  int reward = frameOf(lines, "RewardedAdUserEarnedReward : 1 extra life");
  int firstLoad = frameOf(lines, "RewardedAdLoaded");
  int nextLoad = frameOf(lines, "RewardedAdLoaded", reward);
  EXPECT_GT(firstLoad, 0);
  EXPECT_GT(frameOf(lines, "AdLoaded"), 0);
  EXPECT_LT(firstLoad, opened);
  EXPECT_LT(opened, closed);
  EXPECT_LT(closed, rewardOpened);
  // The card counts five seconds down before the reward comes.
  EXPECT_GE(reward - rewardOpened, 149);
  EXPECT_LT(reward, nextLoad);  // a fresh rewarded ad for the next time
  EXPECT_LT(reward, 400);

  // The reward button was up before the click and went down with the showing.
  bool shownBeforeClick = false, hiddenDuringCard = false;
  for (auto& f : readTrace(trace)) {
    int frame = f["frame"];
    for (auto& o : f["objects"])
      if (o["name"] == "BUTTON_REWARD") {
        if (frame > closed && frame < 170 && o["active"] == true) shownBeforeClick = true;
        if (frame == 175 && o["active"] == false) hiddenDuringCard = true;
      }
  }
  EXPECT_TRUE(shownBeforeClick);
  EXPECT_TRUE(hiddenDuringCard);
  // The sound switch went off with the interstitial.
  EXPECT_EQ(pref("SOUND"), "0\n");
}

TEST_F(AdsBinaryTest, AdsOffLoadNothingAndAdsFailLogEachFailure) {
  fs::path off = dir / "off.jsonl";
  Result r = run(headless(
      {"--frames", "80", "--ads", "off", "--trace", off.string(), "--trace-objects", "ADMOB"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const Line& l : logLines(off)) EXPECT_EQ(l.text.find("Loaded"), std::string::npos) << l.text;
  EXPECT_EQ(readTrace(off).back()["objects"][0]["components"]["AdmobScript"]["viewRewardedAd"],
            "not loaded");

  fs::path fail = dir / "fail.jsonl";
  r = run(headless(
      {"--frames", "80", "--ads", "fail", "--trace", fail.string(), "--trace-objects", "ADMOB"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<Line> lines = logLines(fail);
  const std::string why = "Network error: this client fails every load";
  EXPECT_GT(frameOf(lines, "FailedToReceiveAd: " + why), 0);
  EXPECT_GT(frameOf(lines, "InterstitialFailedToLoad: " + why), 0);
  EXPECT_GT(frameOf(lines, "RewardedAdFailedToLoad: " + why), 0);
}

TEST_F(AdsBinaryTest, AScriptedRewardCrossesFromTheClientsThread) {
  fs::path script = write("reward.jsonl",
                          "{\"frame\": 5, \"ad\": \"rewarded\", \"event\": \"reward\", "
                          "\"amount\": 2.9}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--frames", "60", "--input", script.string(), "--trace", trace.string(),
                           "--trace-objects", "ADMOB"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Scripted at the start of frame 5, it runs at that frame's drain or a later one,
  // depending on how soon the client's thread posts it.
  EXPECT_GE(frameOf(logLines(trace), "RewardedAdUserEarnedReward : 2.9 extra life"), 5);
  EXPECT_EQ(pref("COIN1UP"), "2\n");
}

}  // namespace
}  // namespace peekshot::game
