// The settings panel of the title, through the binary: a volume dragged in one run is the
// volume of the next, stored under a key of our own; the switches are stored and read by
// the scenes that use them.
#include <gtest/gtest.h>

#include "engine/core/base64.h"
#include "support/binary_run.h"
#include "support/test_pictures.h"

namespace peekshot::test {
namespace {

class SettingsEndToEnd : public BinaryRunTest {
 protected:
  std::string dataDir() const { return (dir / "data").string(); }
  std::string stored(const std::string& key) {
    Result r = run({"prefs", "get", key, "--data-dir", dataDir()});
    std::string out = r.out;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }
  // The Text of `name` in the traced frame `frame` (empty when not traced there).
  static nlohmann::json textAt(const std::vector<nlohmann::json>& trace, int64_t frame,
                               const std::string& name) {
    for (const auto& f : trace)
      if (f["frame"] == frame)
        for (const auto& o : f["objects"])
          if (o["name"] == name) return o["components"].value("Text", nlohmann::json());
    return {};
  }
  static bool activeAt(const std::vector<nlohmann::json>& trace, int64_t frame,
                       const std::string& name) {
    for (const auto& f : trace)
      if (f["frame"] == frame)
        for (const auto& o : f["objects"])
          if (o["name"] == name) return o["active"].get<bool>();
    return false;
  }
};

TEST_F(SettingsEndToEnd, AVolumeSetInOneRunIsThereInTheNext) {
  // Open the panel, drag the music slider to about a third, let go.
  fs::path drag = write("drag.jsonl",
                        "{\"frame\": 10, \"click\": \"BUTTON_SETTINGS\"}\n"
                        "{\"frame\": 20, \"pointer\": \"down\", \"x\": 200, \"y\": 762}\n"
                        "{\"frame\": 21, \"pointer\": \"move\", \"x\": 250, \"y\": 762}\n"
                        "{\"frame\": 22, \"pointer\": \"up\"}\n");
  Result first = run(headless({"--ads", "off", "--frames", "30", "--input", drag.string()}));
  ASSERT_EQ(first.exitCode, 0) << first.err;
  Result stored = run({"prefs", "get", "PEEKSHOT_MUSIC_VOLUME", "--data-dir", dataDir()});
  ASSERT_EQ(stored.exitCode, 0) << stored.err;
  int volume = std::stoi(stored.out);
  EXPECT_GT(volume, 20);
  EXPECT_LT(volume, 50);

  // A new run shows it when the panel opens, and the title music plays at that volume.
  fs::path open = write("open.jsonl", "{\"frame\": 10, \"click\": \"BUTTON_SETTINGS\"}\n");
  fs::path trace = dir / "trace.jsonl";
  Result second = run(headless({"--ads", "off", "--frames", "12", "--input", open.string(),
                                "--trace", trace.string(), "--trace-objects", "TEXT_MUSIC"}));
  ASSERT_EQ(second.exitCode, 0) << second.err;
  auto frames = readTrace(trace);
  ASSERT_FALSE(frames.empty());
  const auto& last = frames.back();
  ASSERT_FALSE(last["objects"].empty());
  EXPECT_EQ(last["objects"][0]["components"]["Text"]["text"],
            "Music  " + std::to_string(volume) + " %");
}

TEST_F(SettingsEndToEnd, FewerFlashesIsSwitchedOnThePanelAndKept) {
  fs::path press = write("press.jsonl",
                         "{\"frame\": 10, \"click\": \"BUTTON_SETTINGS\"}\n"
                         "{\"frame\": 20, \"click\": \"BUTTON_REDUCE_FLASHING\"}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--ads", "off", "--frames", "25", "--input", press.string(), "--trace",
                           trace.string(), "--trace-objects", "TEXT_REDUCE_FLASHING"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(readTrace(trace).back()["objects"][0]["components"]["Text"]["text"],
            "Fewer flashes: on");
  Result stored = run({"prefs", "get", "PEEKSHOT_REDUCE_FLASHING", "--data-dir", dataDir()});
  EXPECT_EQ(stored.out, "1\n");
  // A play scene reads it when it starts.
  Result play = run(headless({"--ads", "off", "--scene", "Stage1", "--frames", "2", "--trace",
                              trace.string(), "--trace-objects", "STAGE"}));
  ASSERT_EQ(play.exitCode, 0) << play.err;
  EXPECT_EQ(
      readTrace(trace).back()["objects"][0]["components"]["HitEffectsScript"]["boolReduceFlashing"],
      true);
}

TEST_F(SettingsEndToEnd, OwnPhotosFirstIsSwitchedByKeysOrPadAndTheNextStageDrawsByIt) {
  struct Device {
    const char* name;
    const char* press;
    const char* down;
    const char* up;
    const char* back;
  };
  auto line = [](int frame, const std::string& what) {
    std::string f = "{\"frame\": " + std::to_string(frame) + ", ";
    return what.rfind("pad:", 0) == 0 ? f + "\"gamepad\": \"" + what.substr(4) + "\"}\n"
                                      : f + "\"key\": \"" + what + "\"}\n";
  };
  for (const Device& d :
       {Device{"keyboard", "enter", "down", "up", "back"},
        Device{"pad", "pad:buttonSouth", "pad:dpadDown", "pad:dpadUp", "pad:buttonEast"}}) {
    SCOPED_TRACE(d.name);
    fs::remove_all(dir / "data");
    // The mark on PLAY, down to the gear, open; the panel's mark starts on Done, and two
    // rows up is the switch; press it, then one level up closes the panel.
    fs::path input = write("keys.jsonl", line(10, d.press) + line(12, d.down) + line(14, d.press) +
                                             line(16, d.up) + line(18, d.up) + line(20, d.press) +
                                             line(26, d.back));
    fs::path trace = dir / "trace.jsonl";
    Result r =
        run(headless({"--ads", "off", "--frames", "30", "--input", input.string(), "--trace",
                      trace.string(), "--trace-objects", "SETTINGS_PANEL,TEXT_OWN_PHOTOS_FIRST"}),
            "LANG=C.UTF-8 LANGUAGE=de");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto frames = readTrace(trace);
    EXPECT_EQ(textAt(frames, 19, "TEXT_OWN_PHOTOS_FIRST")["drawn"], "Deine Fotos zuerst: aus");
    EXPECT_EQ(textAt(frames, 24, "TEXT_OWN_PHOTOS_FIRST")["text"], "Own photos first: on");
    EXPECT_EQ(textAt(frames, 24, "TEXT_OWN_PHOTOS_FIRST")["drawn"], "Deine Fotos zuerst: an");
    EXPECT_TRUE(activeAt(frames, 24, "SETTINGS_PANEL"));
    EXPECT_FALSE(activeAt(frames, 28, "SETTINGS_PANEL"));
    EXPECT_EQ(stored("PEEKSHOT_OWN_PHOTOS_FIRST"), "1");
  }
  // One photo of the player's own, in slot 9 of twelve: the next stage start shows it.
  std::string png = pictures::solidPng(48, 48, 0x3366FFFF);
  fs::path own = write(
      "own.txt", engine::base64Encode({reinterpret_cast<const uint8_t*>(png.data()), png.size()}));
  ASSERT_EQ(run({"prefs", "set", "CAMERA_IMAGE_9", "--file", own.string(), "--data-dir", dataDir()})
                .exitCode,
            0);
  for (const char* seed : {"1", "2", "3"}) {
    Result play =
        run(headless({"--ads", "off", "--scene", "Stage1", "--frames", "2", "--seed", seed}));
    ASSERT_EQ(play.exitCode, 0) << play.err;
    EXPECT_EQ(stored("CONTENT_1"), "9") << "seed " << seed;
  }
}

}  // namespace
}  // namespace peekshot::test
