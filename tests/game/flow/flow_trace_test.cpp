// The game flow through the real binary: a scripted headless run and its trace.
#include <gtest/gtest.h>

#include <set>

#include "support/binary_run.h"

namespace peekshot::game {
namespace {

using test::BinaryRunTest;
using test::Result;
namespace fs = std::filesystem;

// Condenses the trace of a run to the route it took, so that one comparison covers both the scenes
// and their order.
class FlowTraceTest : public BinaryRunTest {
 protected:
  // The scenes loaded in each traced frame, collapsed to the changes, and the frames
  // whose log says "Destroy".
  struct Walk {
    std::vector<std::vector<std::string>> scenes;
    // Counts log entries rather than frames: two "Destroy" lines in one frame add 2.
    int destroys = 0;
  };
  Walk walk(const fs::path& trace) {
    Walk w;
    for (auto& f : readTrace(trace)) {
      auto names = f["scenes"].get<std::vector<std::string>>();
      // A list is kept only when it differs from the one before: Intro, Intro, Stage, Intro
      // becomes Intro, Stage, Intro. A return to an earlier scene therefore stays visible as its
      // own entry.
      if (w.scenes.empty() || w.scenes.back() != names) w.scenes.push_back(names);
      for (auto& line : f["log"]) w.destroys += line == "Destroy";
    }
    return w;
  }
};

TEST_F(FlowTraceTest, TitleSelectStageMenuAndTheBackKey) {
  // The order matters, because a click needs the scene that the step before it opened:
  // BUTTON_PHOTO and BUTTON_STAGE_1 are pressed on the stage select, BUTTON_CLOSE in the menu.
  fs::path script = write("flow.jsonl",
                          "{\"frame\": 5, \"click\": \"BUTTON_PLAY\"}\n"
                          "{\"frame\": 10, \"click\": \"BUTTON_PHOTO\"}\n"
                          "{\"frame\": 15, \"click\": \"BUTTON_CLOSE\"}\n"
                          "{\"frame\": 20, \"click\": \"BUTTON_STAGE_1\"}\n"
                          "{\"frame\": 30, \"key\": \"back\"}\n"
                          "{\"frame\": 40, \"key\": \"back\"}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--frames", "100", "--input", script.string(), "--trace", trace.string(),
                           "--trace-objects", "MAIN_GAME"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Walk w = walk(trace);
  using V = std::vector<std::string>;
  EXPECT_EQ(w.scenes,
            (std::vector<V>{{"Intro"}, {"Stage"}, {"Menu"}, {"Stage"}, {"Stage1"}, {"Intro"}}));
  // Six scene entries make five changes, and 5 + 1 for the menu gives 6.
  EXPECT_EQ(w.destroys, 6);  // one controller removed per change, and the menu
  // The back key on the title quits: the run ends there, long before its 100 frames.
  EXPECT_EQ(readTrace(trace).back()["frame"], 40);
}

TEST_F(FlowTraceTest, SoundSwitchSurvivesARestart) {
  fs::path script = write("sound.jsonl", "{\"frame\": 5, \"click\": \"BUTTON_SOUND\"}\n");
  Result first = run(headless({"--frames", "10", "--input", script.string()}));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // A separate process reads the value, so it must have reached the data directory and not just
  // the memory of the first run.
  Result stored = run({"prefs", "get", "SOUND", "--data-dir", (dir / "data").string()});
  EXPECT_EQ(stored.out, "0\n");
  fs::path trace = dir / "again.jsonl";
  // This run gets no input script, so the sprite it shows has to come from the stored setting.
  Result second = run(
      headless({"--frames", "3", "--trace", trace.string(), "--trace-objects", "BUTTON_SOUND"}));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  auto frames = readTrace(trace);
  EXPECT_EQ(frames.back()["objects"][0]["components"]["Image"]["sprite"],
            "sprites/button_sound_off.png");
}

TEST_F(FlowTraceTest, PrefsDumpAfterAFirstRunShowsTheSeededKeys) {
  Result r = run(headless({"--frames", "2", "--seed", "5"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Result dump = run({"prefs", "dump", "--data-dir", (dir / "data").string()});
  auto prefs = nlohmann::json::parse(dump.out);
  std::vector<std::string> keys;
  for (auto& [k, v] : prefs.items()) keys.push_back(k);
  // The JSON library iterates an object in key order, so the expected list is sorted. It is also
  // complete: seeding one more key fails here until the key is added.
  EXPECT_EQ(keys, (std::vector<std::string>{"CONTENT_1", "CONTENT_2", "CONTENT_3", "CONTENT_4",
                                            "HI_SCORE", "INITIAL", "LEVEL", "MODE", "SCORE",
                                            "SOUND", "UNLOCK_STAGE_1", "UNLOCK_STAGE_2",
                                            "UNLOCK_STAGE_3", "UNLOCK_STAGE_4"}));
  // The set drops duplicates and sorts: 3, 3, 7, 9 would leave three values and fail the size
  // check. Its first and last elements are then the smallest and largest, which must lie within 1
  // to 12.
  std::set<int> content;
  for (int n = 1; n <= 4; ++n) content.insert(prefs["CONTENT_" + std::to_string(n)].get<int>());
  EXPECT_EQ(content.size(), 4u);
  EXPECT_GE(*content.begin(), 1);
  EXPECT_LE(*content.rbegin(), 12);
  EXPECT_EQ(prefs["SOUND"], 1);
  EXPECT_EQ(prefs["UNLOCK_STAGE_1"], 1);
}

}  // namespace
}  // namespace peekshot::game
