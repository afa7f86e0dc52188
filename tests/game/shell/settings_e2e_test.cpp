// The settings panel of the title, through the binary: a volume dragged in one run is the
// volume of the next, stored under a key of our own.
#include <gtest/gtest.h>

#include "support/binary_run.h"

namespace peekshot::test {
namespace {

class SettingsEndToEnd : public BinaryRunTest {
 protected:
  std::string dataDir() const { return (dir / "data").string(); }
};

TEST_F(SettingsEndToEnd, AVolumeSetInOneRunIsThereInTheNext) {
  // Open the panel, drag the music slider to about a third, let go.
  fs::path drag = write("drag.jsonl",
                        "{\"frame\": 10, \"click\": \"BUTTON_SETTINGS\"}\n"
                        "{\"frame\": 20, \"pointer\": \"down\", \"x\": 200, \"y\": 695}\n"
                        "{\"frame\": 21, \"pointer\": \"move\", \"x\": 250, \"y\": 695}\n"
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

}  // namespace
}  // namespace peekshot::test
