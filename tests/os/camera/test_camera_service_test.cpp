#include "os/camera/test_camera_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/services/camera_facing.h"

namespace peekshot::os {

using namespace engine;
namespace {

using namespace std::chrono_literals;

// Runs the main-thread queue (as the engine does at each frame) until `done` holds or
// five seconds have passed: camera frames come from GStreamer's own thread.
bool drainUntil(MainThreadQueue& queue, const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    queue.drain();
    if (done()) return true;
    std::this_thread::sleep_for(5ms);
  }
  return false;
}

TEST(TestCameraList, ParsesNamesFacingAndSizes) {
  std::string error;
  auto list = parseTestCameras("Desk:back@1280x720,Face:front", &error);
  ASSERT_TRUE(list) << error;
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].name, "Desk");
  EXPECT_FALSE((*list)[0].isFrontFacing);
  EXPECT_EQ((*list)[0].width, 1280);
  EXPECT_EQ((*list)[0].height, 720);
  EXPECT_EQ((*list)[1].name, "Face");
  EXPECT_TRUE((*list)[1].isFrontFacing);
  EXPECT_EQ((*list)[1].width, 640);
  EXPECT_EQ((*list)[1].height, 480);
  auto none = parseTestCameras("none", &error);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(TestCameraList, RejectsMalformedLists) {
  for (const char* bad : {"", "Cam", "Cam:sideways", ":front", "A:front,A:back", "A:back@0x10",
                          "A:back@640", "A:back@5000x480", "A:back,"}) {
    std::string error;
    EXPECT_FALSE(parseTestCameras(bad, &error)) << bad;
    EXPECT_NE(error.find("--cameras"), std::string::npos) << bad;
  }
}

TEST(CameraFacingRule, DecidesAndOrdersMainCamerasFirst) {
  struct Case {
    std::vector<std::string> names;
    std::string front;
    std::vector<std::pair<std::string, bool>> want;
  };
  const Case cases[] = {
      // One built-in camera: it is the first device and front-facing.
      {{"Integrated Camera: Integrated C"}, "", {{"Integrated Camera: Integrated C", true}}},
      // One external webcam: a main camera.
      {{"HD Pro Webcam C920"}, "", {{"HD Pro Webcam C920", false}}},
      // Laptop and webcam, in either order: the webcam is main and comes first.
      {{"Integrated_Webcam_HD", "USB Camera"},
       "",
       {{"USB Camera", false}, {"Integrated_Webcam_HD", true}}},
      // Two webcams: the last one counts as front-facing.
      {{"Cam A", "Cam B"}, "", {{"Cam A", false}, {"Cam B", true}}},
      // The override picks the front camera, or none.
      {{"Integrated Camera", "USB Camera"},
       "USB Camera",
       {{"Integrated Camera", false}, {"USB Camera", true}}},
      {{"Integrated Camera", "USB Camera"},
       "none",
       {{"Integrated Camera", false}, {"USB Camera", false}}},
  };
  for (const Case& c : cases) {
    std::vector<CameraDevice> got = applyFacingRule(c.names, c.front);
    ASSERT_EQ(got.size(), c.want.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, c.want[i].first) << c.names[0];
      EXPECT_EQ(got[i].isFrontFacing, c.want[i].second) << got[i].name;
    }
  }
}

TEST(TestCamera, TextureIs16By16UntilTheFirstFrameThenTheCameraSize) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  TestCameraService service(queue, workers, *parseTestCameras("Desk:back@320x240", nullptr));
  auto texture = service.open("Desk", 640, 960);
  EXPECT_EQ(texture->width(), 16);
  EXPECT_EQ(texture->height(), 16);
  TextureRef picture = texture->texture();
  texture->play();
  ASSERT_TRUE(drainUntil(queue, [&] { return texture->width() == 320; }));
  EXPECT_EQ(texture->height(), 240);
  EXPECT_EQ(texture->texture(), picture);  // the same texture, filled
  // The top-left bar of the colour-bar pattern is light grey, the bottom row is not
  // all one colour.
  Color topLeft = picture->getPixel(2, 237);
  EXPECT_GT(topLeft.r, 0.6f);
  EXPECT_GT(topLeft.g, 0.6f);
  EXPECT_GT(topLeft.b, 0.6f);
  EXPECT_NE(picture->getPixel(2, 2), picture->getPixel(300, 2));
  // Later frames are swapped in rather than copied: the picture stays whole.
  uint64_t first = picture->version();
  ASSERT_TRUE(drainUntil(queue, [&] { return picture->version() >= first + 2; }));
  EXPECT_EQ(picture->getPixel(2, 237), topLeft);
  EXPECT_EQ(picture->width(), 320);
  EXPECT_FALSE(picture->uploadRect().empty());
  texture->stop();
  EXPECT_FALSE(texture->isPlaying());
  EXPECT_TRUE(texture->failure().empty());
}

TEST(TestCamera, ABusyMainThreadHasAtMostOneHandoffWaiting) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  TestCameraService service(queue, workers, *parseTestCameras("Desk:back@160x120", nullptr));
  auto texture = service.open("Desk", 0, 0);
  texture->play();
  // Ten frames' worth of time without draining.
  std::this_thread::sleep_for(400ms);
  EXPECT_LE(queue.pending(), 1u);
  ASSERT_TRUE(drainUntil(queue, [&] { return texture->width() == 160; }));
}

TEST(TestCamera, UnpluggedWhilePlayingFailsAndComesBackWhenPlugged) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  TestCameraService service(queue, workers,
                            *parseTestCameras("Desk:back@160x120,Face:front", nullptr));
  auto texture = service.open("Face", 0, 0);
  texture->play();
  ASSERT_TRUE(drainUntil(queue, [&] { return texture->width() == 640; }));
  service.plug("Face", false);
  ASSERT_EQ(service.devices().size(), 1u);
  EXPECT_EQ(service.devices()[0].name, "Desk");
  ASSERT_TRUE(drainUntil(queue, [&] { return !texture->failure().empty(); }));
  EXPECT_NE(texture->failure().find("unplugged"), std::string::npos) << texture->failure();
  EXPECT_FALSE(texture->isPlaying());
  // Played again it stays failed; a new texture on the unplugged camera fails at once.
  texture->play();
  EXPECT_FALSE(texture->isPlaying());
  auto again = service.open("Face", 0, 0);
  again->play();
  EXPECT_FALSE(again->failure().empty());

  service.plug("Face", true);
  ASSERT_EQ(service.devices().size(), 2u);
  auto back = service.open("Face", 0, 0);
  back->play();
  ASSERT_TRUE(drainUntil(queue, [&] { return back->width() == 640; }));
  EXPECT_TRUE(back->failure().empty());
}

TEST(TestCamera, DroppingAPlayingTextureEndsItsPipeline) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  TestCameraService service(queue, workers, *parseTestCameras("Desk:back@160x120", nullptr));
  for (int i = 0; i < 3; ++i) {
    auto texture = service.open("Desk", 0, 0);
    texture->play();
    ASSERT_TRUE(drainUntil(queue, [&] { return texture->width() == 160; }));
  }
  // A handoff posted by a texture that is gone finds nothing to fill.
  std::this_thread::sleep_for(50ms);
  queue.drain();
}

TEST(TestCamera, PluggingAnUnknownNameAddsAMainCamera) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  TestCameraService service(queue, workers, {});
  EXPECT_TRUE(service.devices().empty());
  service.plug("Late", true);
  ASSERT_EQ(service.devices().size(), 1u);
  EXPECT_FALSE(service.devices()[0].isFrontFacing);
  auto missing = service.open("Nobody", 0, 0);
  missing->play();
  EXPECT_FALSE(missing->failure().empty());
  EXPECT_EQ(missing->width(), 16);
}

}  // namespace
}  // namespace peekshot::os
