// The "Share" scene through the real binary, headless: the save button's picture in the
// gallery folder, and the share button's intent in the trace.
#include <gtest/gtest.h>

#include "engine/services/image_codec.h"
#include "support/binary_run.h"
#include "support/test_codec.h"

namespace peekshot::game {

using namespace engine;
namespace {

using engine::Bitmap;
using engine::ImageCodec;
using test::BinaryRunTest;
using test::Result;
namespace fs = std::filesystem;

struct PixelRect {
  int x0, y0, x1, y1;  // screen pixels, top-left origin, x1 and y1 past the end
  bool contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The save and restart buttons of the scene at 640 x 960 (one design unit per pixel):
// centres (-150, -210) and (0, -360), sizes 288 x 108 and 384 x 144.
constexpr PixelRect kSave{320 - 150 - 144, 480 + 210 - 54, 320 - 150 + 144, 480 + 210 + 54};
constexpr PixelRect kRestart{320 - 192, 480 + 360 - 72, 320 + 192, 480 + 360 + 72};

class ShareSceneRun : public BinaryRunTest {
 protected:
  std::vector<fs::path> pngsIn(const fs::path& folder) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(folder, ec))
      if (e.path().extension() == ".png") out.push_back(e.path());
    return out;
  }
  Bitmap decode(const fs::path& p) {
    std::string error;
    std::optional<Bitmap> b = peekshot::test::codec().decodeFile(p.string(), &error);
    EXPECT_TRUE(b) << p << ": " << error;
    return b ? *b : Bitmap{};
  }
};

TEST_F(ShareSceneRun, SaveWritesTheFrameWithoutItsTwoButtonsIntoTheGallery) {
  // The click goes down in frame 3 and up in frame 4: the save runs in frame 4, and frame
  // 4 is the captured one.
  fs::path script = write("save.jsonl", "{\"frame\": 3, \"click\": \"BUTTON_SAVE\"}\n");
  fs::path gallery = dir / "gallery with space";
  Result saved = run(
      headless({"--scene", "Share", "--frames", "12", "--input", script.string(), "--gallery-dir",
                gallery.string(), "--screenshot", "4:" + (dir / "saved4.png").string()}));
  ASSERT_EQ(saved.exitCode, 0) << saved.err;
  Result plain = run(headless(
      {"--scene", "Share", "--frames", "4", "--screenshot", "4:" + (dir / "plain4.png").string()}));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;

  std::vector<fs::path> pictures = pngsIn(gallery);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0].filename().string().rfind("screenshot_", 0), 0u);
  EXPECT_TRUE(fs::exists(dir / "data" / "screenshot.png"));
  EXPECT_NE(saved.err.find("gallery: " + pictures[0].string()), std::string::npos) << saved.err;

  Bitmap shot = decode(pictures[0]);
  Bitmap sameFrame = decode(dir / "saved4.png");
  Bitmap withButtons = decode(dir / "plain4.png");
  ASSERT_EQ(shot.width, 640);
  ASSERT_EQ(shot.height, 960);
  EXPECT_TRUE(shot.rgba == sameFrame.rgba) << "the gallery holds the frame as drawn";

  // Against the same frame with the buttons: only the two buttons' pixels differ, and both
  // buttons are gone.
  ASSERT_EQ(withButtons.rgba.size(), shot.rgba.size());
  int outside = 0, inSave = 0, inRestart = 0;
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 640; ++x) {
      size_t i = (static_cast<size_t>(y) * 640 + x) * 4;
      bool differs = !std::equal(&shot.rgba[i], &shot.rgba[i] + 4, &withButtons.rgba[i]);
      if (!differs) continue;
      if (kSave.contains(x, y))
        ++inSave;
      else if (kRestart.contains(x, y))
        ++inRestart;
      else
        ++outside;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inSave, 288 * 108 / 2);
  EXPECT_GT(inRestart, 384 * 144 / 2);
}

TEST_F(ShareSceneRun, ShareIsRecordedInTheTraceWithTheHiScore) {
  // A store past its first run (the seeding would reset the hi-score).
  for (const char* key : {"INITIAL", "HI_SCORE"}) {
    Result set = run({"prefs", "set", key, key == std::string("INITIAL") ? "1" : "4321",
                      "--data-dir", (dir / "data").string()});
    ASSERT_EQ(set.exitCode, 0) << set.err;
  }
  fs::path script = write("share.jsonl", "{\"frame\": 3, \"click\": \"BUTTON_SHARE\"}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--scene", "Share", "--frames", "12", "--input", script.string(),
                           "--trace", trace.string(), "--trace-objects", "TEXT_STATUS"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<nlohmann::json> shared;
  std::string status;
  for (auto& f : readTrace(trace)) {
    if (f.contains("shared"))
      for (auto& s : f["shared"]) shared.push_back(s);
    status = f["objects"][0]["components"]["Text"]["text"];
  }
  ASSERT_EQ(shared.size(), 1u);
  EXPECT_EQ(shared[0]["action"], "android.intent.action.SEND");
  EXPECT_EQ(shared[0]["type"], "image/png");
  EXPECT_EQ(shared[0]["stream"], "file://" + (dir / "data" / "screenshot.png").string());
  EXPECT_EQ(shared[0]["text"], "My hi-score in peekshot: 4321");
  EXPECT_EQ(shared[0]["chooserTitle"], "");
  EXPECT_TRUE(fs::exists(dir / "data" / "screenshot.png"));
  EXPECT_EQ(status, "Share recorded (headless run)");
}

TEST_F(ShareSceneRun, WithNothingDrawnTheSaveGivesUpAndSaysSo) {
  fs::path script = write("save.jsonl", "{\"frame\": 3, \"click\": \"BUTTON_SAVE\"}\n");
  fs::path trace = dir / "trace.jsonl";
  // The files service says at once that it has no frame: the save gives up in the next
  // frames, not after waiting for a file that never comes.
  Result r = run(headless({"--no-render", "--scene", "Share", "--frames", "12", "--input",
                           script.string(), "--gallery-dir", (dir / "g").string(), "--trace",
                           trace.string(), "--trace-objects", "BUTTON_SAVE,TEXT_STATUS"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("nothing is drawn in this run"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ScreenCaptureScript: no capture at"), std::string::npos) << r.err;
  nlohmann::json last = readTrace(trace).back();
  for (auto& o : last["objects"]) {
    if (o["name"] == "BUTTON_SAVE") {
      EXPECT_TRUE(o["active"].get<bool>());
    } else if (o["name"] == "TEXT_STATUS") {
      EXPECT_EQ(o["components"]["Text"]["text"], "The screenshot could not be taken");
    }
  }
  EXPECT_TRUE(pngsIn(dir / "g").empty());
}

}  // namespace
}  // namespace peekshot::game
