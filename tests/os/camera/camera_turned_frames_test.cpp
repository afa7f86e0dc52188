#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/render/turned_quad.h"
#include "os/camera/test_camera_service.h"
#include "os/video/sdl_backend.h"
#include "support/turned_quads.h"

namespace peekshot::os {

using namespace engine;
namespace {

using namespace std::chrono_literals;

constexpr int kW = 640, kH = 960;

// Runs the main-thread queue until a new camera frame has reached the texture.
bool nextFrame(MainThreadQueue& queue, const Texture& tex) {
  const uint64_t version = tex.version();
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    queue.drain();
    if (tex.version() != version) return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

// The camera view's preview: the 16:9 picture across the screen's width, turned about
// the screen's centre (a turn by 180 about the vertical axis shows it mirrored).
QuadDraw preview(Texture& tex, float degrees, bool mirrored) {
  return test::turnedQuad(tex, {kW / 2.f, kH / 2.f}, 569, 320, degrees, mirrored);
}

// What the preview must show for the pixels the texture holds now: its own resample over
// the black frame.
std::vector<uint8_t> expected(const QuadDraw& q, IntRect r) {
  std::vector<uint8_t> block(static_cast<size_t>(r.w) * r.h * 4);
  resampleTurnedQuad(q, r, block.data(), r.w * 4);
  for (size_t i = 0; i < block.size(); i += 4)
    if (block[i + 3] == 0) block[i] = block[i + 1] = block[i + 2] = 0;
  return block;
}

int differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); i += 4)
    n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return n;
}

// Frames are turned on the camera's own thread into the shape the preview is drawn in;
// each frame shown must be the very frame the texture holds (the test picture's noise
// changes every frame, so a turned copy of another frame, or half of one, shows), at every
// turn, and the texture keeps the camera's whole picture for the photo.
TEST(CameraTurnedFrames, EachFrameShownIsTheFrameTheTextureHoldsAtEveryTurn) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  TestCameraService cameras(queue, workers, *parseTestCameras("Desk:back@1280x720", nullptr));
  std::string error;
  auto backend = createSoftwareBackend(kW, kH, &error);
  ASSERT_TRUE(backend) << error;
  auto camera = cameras.open("Desk", kW, kH);
  camera->play();
  TextureRef tex = camera->texture();
  ASSERT_TRUE(nextFrame(queue, *tex)) << camera->failure();

  struct Turn {
    float degrees;
    bool mirrored;
  };
  for (Turn turn : {Turn{270, false}, Turn{45, false}, Turn{90, false}, Turn{90, true}}) {
    SCOPED_TRACE(turn.degrees);
    int fromCopies = 0;
    for (int frame = 0; frame < 12; ++frame) {
      ASSERT_TRUE(nextFrame(queue, *tex)) << camera->failure();
      EXPECT_EQ(tex->width(), 1280);
      EXPECT_EQ(tex->height(), 720);
      QuadDraw q = preview(*tex, turn.degrees, turn.mirrored);
      IntRect r = turnedQuadBounds(q, {0, 0, kW, kH});
      fromCopies += tex->turnedCopyFor(turnedShapeOf(q, r, PixelOrder::RGBA)) != nullptr;
      backend->beginFrame({0, 0, 0, 1});
      backend->draw(q);
      std::vector<uint8_t> shown;
      ASSERT_TRUE(backend->readPixels(r, shown));
      ASSERT_EQ(differences(shown, expected(q, r)), 0) << "frame " << frame;
    }
    // After a turn the first frames are turned on the main thread; the camera's thread
    // follows within a few.
    EXPECT_GE(fromCopies, 6);
  }
}

// Stopping or dropping a camera while its thread is turning a large frame waits for it:
// nothing touches the texture or its buffers afterwards (run under the sanitizers).
TEST(CameraTurnedFrames, StoppingOrDroppingWhileAFrameIsBeingTurnedIsSafe) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  auto cameras = std::make_unique<TestCameraService>(
      queue, workers, *parseTestCameras("Desk:back@1280x720", nullptr));
  for (int round = 0; round < 6; ++round) {
    auto camera = cameras->open("Desk", kW, kH);
    camera->play();
    TextureRef tex = camera->texture();
    ASSERT_TRUE(nextFrame(queue, *tex)) << camera->failure();
    // A turn over a large screen, as if the preview had been drawn so.
    QuadDraw q;
    q.texture = tex.get();
    q.src = {0, 0, 1280, 720};
    q.topLeft = {1500, 0}, q.topRight = {1500, 1800}, q.bottomLeft = {0, 0};
    TurnedShape big = turnedShapeOf(q, turnedQuadBounds(q, {0, 0, 1500, 1800}), PixelOrder::BGRA);
    for (int frame = 0; frame < 3; ++frame) {
      tex->noteTurnedShape(big);
      ASSERT_TRUE(nextFrame(queue, *tex)) << camera->failure();
    }
    tex->noteTurnedShape(big);
    queue.drain();
    if (round % 2) {
      camera->stop();
      camera->play();
      queue.drain();
    }
    camera.reset();  // a frame may be half turned on the camera's thread
    queue.drain();   // a handoff already posted finds the texture gone
  }
  cameras.reset();
  queue.drain();
}

}  // namespace
}  // namespace peekshot::os
