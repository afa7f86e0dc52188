// A photo taken through the binary with a test camera, headless: from the menu to the
// camera view, the shutter, the save list, and the slot the player picks.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/base64.h"
#include "engine/services/image_codec.h"
#include "support/binary_run.h"
#include "support/test_codec.h"

namespace peekshot::test {

using namespace engine;
namespace {

using Json = nlohmann::json;

class CameraPhotoRunTest : public BinaryRunTest {};

// The state of the camera view's component in a traced frame, or null.
const Json* cameraView(const std::vector<Json>& trace, int64_t frame) {
  for (const Json& f : trace)
    if (f["frame"] == frame)
      for (const Json& o : f["objects"])
        if (o["name"] == "CAMERA_VIEW") return &o;
  return nullptr;
}

TEST_F(CameraPhotoRunTest, APhotoOfTheTestCameraLandsInTheChosenSlot) {
  fs::path input = write("input.jsonl",
                         "{\"frame\": 10, \"click\": \"BUTTON_CAMERA\"}\n"
                         "{\"frame\": 90, \"click\": \"UI_BUTTON_TAKE_PHOTO\"}\n"
                         "{\"frame\": 200, \"click\": \"SAVE_BUTTON_3\"}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--scene", "Menu", "--frames", "260", "--cameras", "Desk:back",
                           "--input", input.string(), "--trace", trace.string(), "--trace-objects",
                           "CAMERA_VIEW,CAMERA_SAVE_VIEW"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<Json> frames = readTrace(trace);

  // The picture was there when the shutter was pressed, and the view let it go after.
  const Json* before = cameraView(frames, 89);
  ASSERT_TRUE(before);
  EXPECT_EQ(before->at("components")["CameraViewMenuScript"]["webcamTexture"], "640x480 playing")
      << "the test camera gave no picture in time";
  const Json* after = cameraView(frames, 100);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->at("components")["CameraViewMenuScript"]["webcamTexture"], "640x480 stopped");
  const Json* hidden = cameraView(frames, 130);
  ASSERT_TRUE(hidden);
  EXPECT_EQ(hidden->at("active"), false);

  Result dump = run({"prefs", "dump", "--data-dir", (dir / "data").string()});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  Json prefs = Json::parse(dump.out);
  ASSERT_TRUE(prefs.contains("CAMERA_IMAGE_3"));
  EXPECT_EQ(prefs["CAMERA_IMAGE_COUNT"], 12);
  auto png = engine::base64Decode(prefs["CAMERA_IMAGE_3"].get<std::string>());
  ASSERT_TRUE(png);
  auto photo = peekshot::test::codec().decode(*png);
  ASSERT_TRUE(photo);
  ASSERT_EQ(photo->width, 256);
  ASSERT_EQ(photo->height, 256);
  // The main camera's 270-degree turn lays the colour bars across the square band; the
  // capture block shows the band at 256 / 640 of its size, so the bars from yellow to red
  // run down the photo.
  struct Bar {
    int row;
    std::array<bool, 3> lit;
  };
  const Bar bars[] = {{30, {true, true, false}},
                      {79, {false, true, true}},
                      {128, {false, true, false}},
                      {177, {true, false, true}},
                      {226, {true, false, false}}};
  for (const Bar& b : bars) {
    const uint8_t* p = &photo->rgba[(static_cast<size_t>(b.row) * 256 + 200) * 4];
    for (int c = 0; c < 3; ++c) {
      if (b.lit[c])
        EXPECT_GT(p[c], 160) << "row " << b.row << " channel " << c;
      else
        EXPECT_LT(p[c], 40) << "row " << b.row << " channel " << c;
    }
    EXPECT_EQ(p[3], 255);
  }
  // A slot not picked keeps its default photo.
  EXPECT_NE(prefs["CAMERA_IMAGE_2"], prefs["CAMERA_IMAGE_3"]);
}

TEST_F(CameraPhotoRunTest, UnpluggingThePlayingCameraFallsBackAndPluggingPicksItUp) {
  fs::path input = write("input.jsonl",
                         "{\"frame\": 5, \"click\": \"BUTTON_CAMERA\"}\n"
                         "{\"frame\": 60, \"camera\": \"Face\", \"plugged\": false}\n"
                         "{\"frame\": 120, \"camera\": \"Face\", \"plugged\": true}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r = run(headless({"--scene", "Menu", "--frames", "200", "--cameras",
                           "Desk:back@320x240,Face:front", "--input", input.string(), "--trace",
                           trace.string(), "--trace-objects", "CAMERA_VIEW"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<Json> frames = readTrace(trace);
  auto view = [&](int64_t f) {
    return cameraView(frames, f)->at("components")["CameraViewMenuScript"];
  };
  EXPECT_EQ(view(59)["strFrontCameraName"], "Face");
  EXPECT_EQ(view(59)["webcamTexture"], "640x480 playing");
  // Unplugged: the view drops it with one log line and opens the main camera.
  int lines = 0;
  for (const Json& f : frames)
    for (const Json& l : f["log"]) lines += l.get<std::string>().rfind("camera stopped", 0) == 0;
  EXPECT_EQ(lines, 1);
  EXPECT_EQ(view(119)["boolIsFrontCamera"], false);
  EXPECT_EQ(view(119)["webcamTexture"], "320x240 playing");
  // Plugged back in, the front camera is listed again; the open main camera stays.
  EXPECT_EQ(view(199)["webcamTexture"], "320x240 playing");
}

}  // namespace
}  // namespace peekshot::test
