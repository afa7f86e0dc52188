// A camera that stops gives back what its pipeline held: descriptors (the pipeline bus's
// wake-up pair, the streaming threads' polls) and memory. The cycles run the test cameras
// on the same pipeline a webcam gets; PEEKSHOT_CAMERA_CYCLES sets how many (default 150;
// scripts/camera-cycles runs 1,000 of each kind and prints the figures).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "os/camera/gst_camera_texture.h"
#include "os/camera/test_camera_service.h"
#include "support/open_descriptors.h"

namespace peekshot::os {

using namespace engine;
namespace {

using namespace std::chrono_literals;

using test::openDescriptors;

long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

int cycles() {
  const char* env = std::getenv("PEEKSHOT_CAMERA_CYCLES");
  int n = env ? std::atoi(env) : 0;
  return n > 1 ? n : 150;
}

// Plays `camera` until its first frame has reached the texture.
bool firstFrame(MainThreadQueue& queue, CameraTexture& camera) {
  camera.play();
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    queue.drain();
    if (camera.width() > 16) return true;
    if (!camera.failure().empty()) return false;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

struct Levels {
  int fds;
  long kb;
};

// Runs `cycle` n times and compares the levels after the last with those after the first,
// each once the cameras stopped have ended on their threads.
void expectFlat(const char* what, int n, const std::function<bool(int)>& cycle) {
  ASSERT_TRUE(cycle(0)) << what;
  ASSERT_TRUE(waitForStoppedCameras(5s));
  Levels first{openDescriptors(), residentKb()};
  for (int i = 1; i < n; ++i) ASSERT_TRUE(cycle(i)) << what << ": cycle " << i;
  ASSERT_TRUE(waitForStoppedCameras(5s));
  Levels last{openDescriptors(), residentKb()};
  std::printf("%s, %d cycles: descriptors %d -> %d, resident %ld -> %ld KB\n", what, n, first.fds,
              last.fds, first.kb, last.kb);
  EXPECT_LE(last.fds - first.fds, 10) << what;
#if !defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer holds freed memory back (its quarantine), so only a plain build can
  // tell a leak from it; descriptors tell under every build.
  EXPECT_LE(last.kb - first.kb, 10 * 1024) << what;
#endif
}

TEST(CameraRelease, OpenAndCloseLeavesDescriptorsAndMemoryFlat) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  TestCameraService cameras(queue, workers,
                            *parseTestCameras("Desk:back@64x48,Face:front@64x48", nullptr));
  expectFlat("open/close", cycles(), [&](int i) {
    auto camera = cameras.open(i % 2 ? "Face" : "Desk", 64, 48);
    bool ok = firstFrame(queue, *camera);
    camera->stop();
    camera.reset();
    queue.drain();
    return ok;
  });
}

TEST(CameraRelease, SwitchingLeavesDescriptorsAndMemoryFlat) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  TestCameraService cameras(queue, workers,
                            *parseTestCameras("Desk:back@64x48,Face:front@64x48", nullptr));
  std::unique_ptr<CameraTexture> current = cameras.open("Desk", 64, 48);
  ASSERT_TRUE(firstFrame(queue, *current));
  // As the change button does: the new camera replaces the playing one.
  expectFlat("switch", cycles(), [&](int i) {
    auto next = cameras.open(i % 2 ? "Desk" : "Face", 64, 48);
    bool ok = firstFrame(queue, *next);
    current = std::move(next);
    return ok;
  });
}

TEST(CameraRelease, UnpluggedCamerasLeaveNothingBehind) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  TestCameraService cameras(queue, workers, *parseTestCameras("Desk:back@64x48", nullptr));
  expectFlat("unplug", cycles() / 3 + 2, [&](int) {
    cameras.plug("Desk", true);
    auto camera = cameras.open("Desk", 64, 48);
    if (!firstFrame(queue, *camera)) return false;
    cameras.plug("Desk", false);
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (camera->failure().empty() && std::chrono::steady_clock::now() < deadline) {
      queue.drain();
      std::this_thread::sleep_for(1ms);
    }
    return !camera->failure().empty();
  });
}

}  // namespace
}  // namespace peekshot::os
