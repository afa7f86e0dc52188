// A camera's pipeline starts off the main thread, and GStreamer is set up off it. The
// source here is a file source on a named pipe: its start waits in open() until the test
// opens the pipe's other end, as a PipeWire stream waits for the desktop to link it, so
// the test decides when (and whether) a start returns.
#include <fcntl.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "os/camera/gst_camera_texture.h"
#include "support/open_descriptors.h"
#include "support/temp_folder.h"

namespace peekshot::os {

using namespace engine;
namespace {

using namespace std::chrono_literals;

class PipeSource : public CameraSource {
 public:
  explicit PipeSource(std::string path) : m_path(std::move(path)) {}
  void* makeElement(std::string* error) const override {
    GstElement* e = gst_element_factory_make("filesrc", nullptr);
    if (!e) *error = "no filesrc";
    if (e) g_object_set(e, "location", m_path.c_str(), nullptr);
    return e;
  }
  std::string label() const override { return "pipe camera"; }

 private:
  std::string m_path;
};

class CameraStartThreadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!ensureGstreamer(&why)) GTEST_SKIP() << why;
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_TRUE(waitForStoppedCameras(5s));
    running = cameraPipelinesRunning();
  }
  std::unique_ptr<CameraTexture> open(MainThreadQueue& q) {
    return makeGstCameraTexture(std::make_unique<PipeSource>(pipe.string()), q, workers);
  }

  // How many workers wait in open() now: the camera starts under way.
  static int startsWaiting() {
    int n = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
      std::string name, call;
      std::getline(std::ifstream(task.path() / "comm"), name);
      std::getline(std::ifstream(task.path() / "syscall"), call);
      n += name == "worker" && std::atol(call.c_str()) == SYS_openat;
    }
    return n;
  }
  bool untilStartsWaiting(int n) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (startsWaiting() != n && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    return startsWaiting() == n;
  }
  // The starts waiting return, each into a stream that ends at once (the pipe's other end
  // is open for a moment only). False when no start was waiting.
  bool letTheStartsReturn() {
    int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) return false;
    ::close(writer);
    return true;
  }

  // Runs frames, as the engine does, until `done` holds (five seconds at most).
  template <class F>
  bool framesUntil(F done) {
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      queue.drain();
      std::this_thread::sleep_for(2ms);
    }
    return done();
  }

  test::TempFolder dir{"peekshot-camera-start"};
  std::filesystem::path pipe = dir.path() / "camera";
  int running = 0;
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
};

TEST_F(CameraStartThreadTest, PlayingReturnsWhileTheStartWaitsAndAFailedStartIsToldLater) {
  std::unique_ptr<CameraTexture> camera = open(queue);
  camera->play();
  // The start waits for the source; the camera plays without a picture meanwhile.
  ASSERT_TRUE(untilStartsWaiting(1));
  for (int frame = 0; frame < 10; ++frame) queue.drain();
  EXPECT_TRUE(camera->isPlaying());
  EXPECT_EQ(camera->failure(), "");
  EXPECT_EQ(camera->width(), 16);
  // The start returns; the stream it gives ends at once, which fails the camera on the
  // main thread like a device that went away.
  ASSERT_TRUE(letTheStartsReturn());
  ASSERT_TRUE(framesUntil([&] { return !camera->failure().empty(); }));
  EXPECT_EQ(camera->failure().rfind("pipe camera: ", 0), 0u) << camera->failure();
  EXPECT_FALSE(camera->isPlaying());
  camera.reset();
  EXPECT_TRUE(waitForStoppedCameras(5s));
  EXPECT_EQ(cameraPipelinesRunning(), running);
}

TEST_F(CameraStartThreadTest, StoppedOrPlayedAgainWhileItStarts) {
  std::unique_ptr<CameraTexture> camera = open(queue);
  camera->play();
  ASSERT_TRUE(untilStartsWaiting(1));
  camera->stop();
  EXPECT_FALSE(camera->isPlaying());
  // The stop does not wait for the start: the pipeline ends once its start has returned.
  EXPECT_FALSE(waitForStoppedCameras(50ms));
  EXPECT_EQ(cameraPipelinesRunning(), running + 1);
  // Played again: a pipeline of its own, whose start waits for the first one to end.
  camera->play();
  EXPECT_TRUE(camera->isPlaying());
  EXPECT_EQ(cameraPipelinesRunning(), running + 2);
  // The first one's start returns and its stream ends, which tells the camera nothing;
  // then the second one starts.
  ASSERT_TRUE(letTheStartsReturn());
  ASSERT_TRUE(waitForStoppedCameras(5s));
  ASSERT_TRUE(untilStartsWaiting(1));
  for (int frame = 0; frame < 10; ++frame) queue.drain();
  EXPECT_EQ(camera->failure(), "");
  EXPECT_TRUE(camera->isPlaying());
  EXPECT_EQ(cameraPipelinesRunning(), running + 1);
  // The second one's end does.
  ASSERT_TRUE(letTheStartsReturn());
  ASSERT_TRUE(framesUntil([&] { return !camera->failure().empty(); }));
  camera.reset();
  EXPECT_TRUE(waitForStoppedCameras(5s));
  EXPECT_EQ(cameraPipelinesRunning(), running);
}

TEST_F(CameraStartThreadTest, DroppedWhileItStartsWithItsQueueGoneLeavesNothingBehind) {
  int before = test::openDescriptors();
  {
    // The camera, and the queue it would post to, go before the start returns.
    auto gone = std::make_unique<MainThreadQueue>();
    std::unique_ptr<CameraTexture> camera = open(*gone);
    camera->play();
    ASSERT_TRUE(untilStartsWaiting(1));
    camera.reset();
    gone.reset();
  }
  EXPECT_EQ(cameraPipelinesRunning(), running + 1);
  // The start returns into a stream that ends at once: the thread ends the pipeline and
  // posts nothing.
  ASSERT_TRUE(letTheStartsReturn());
  ASSERT_TRUE(waitForStoppedCameras(5s));
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (cameraPipelinesRunning() != running && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(cameraPipelinesRunning(), running);
  EXPECT_LE(test::openDescriptors() - before, 0);
}

// Loading GStreamer's registry takes a tenth of a second: the camera lists asked every
// frame are told "not yet" meanwhile. (Under ctest each test has a process of its own;
// in a run of the whole binary an earlier test may have set it up already.)
TEST(GstreamerSetUp, TheFirstQuestionStartsItOffTheMainThread) {
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  GstreamerSetUp first = gstreamerSetUpNow(workers);
  if (first != GstreamerSetUp::Pending) GTEST_SKIP() << "GStreamer was set up before this test";
  auto deadline = std::chrono::steady_clock::now() + 30s;
  GstreamerSetUp now = first;
  while (now == GstreamerSetUp::Pending && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
    now = gstreamerSetUpNow(workers);
  }
  EXPECT_EQ(now, GstreamerSetUp::Ready);
  EXPECT_TRUE(ensureGstreamer());
}

}  // namespace
}  // namespace peekshot::os
