// The camera through the desktop's camera portal, live: a PipeWire server of the test's
// own with a test camera in it, a stand-in portal on a private bus whose remote is a real
// connection to that server, and the game's portal cameras showing the camera's picture.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/render/texture.h"
#include "engine/services/camera_service.h"
#include "os/camera/camera_portal.h"
#include "os/camera/gst_camera_texture.h"
#include "os/camera/portal_camera_service.h"
#include "os/permissions/portal_permissions.h"
#include "support/open_descriptors.h"
#include "support/private_pipewire.h"
#include "support/private_session_bus.h"
#include "support/stand_in_camera_portal.h"
#include "support/temp_folder.h"

namespace peekshot::os {

using namespace engine;
namespace {

using test::PrivatePipeWire;

using test::openDescriptors;

class PortalCameraLiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.setEcho(false);
    if (!bus.why().empty()) GTEST_SKIP() << bus.why();
    std::string why;
    if (!ensureGstreamer(&why)) GTEST_SKIP() << why;
    if (!PortalCameraService::hasPipeWireSource())
      GTEST_SKIP() << "GStreamer has no PipeWire source (gstreamer1.0-pipewire)";
  }

  // Starts the server (with its camera, or none) and the portal that hands it over.
  void startPipeWire(int cameras = 1) {
    pipewire.emplace(dir.path(), bus.address(), cameras);
    if (!pipewire->why().empty()) GTEST_SKIP() << pipewire->why();
    standIn.state.openRemote = [this] { return pipewire->connect(); };
    if (!standIn.started()) {
      ASSERT_TRUE(standIn.start(bus.address()));
    }
  }

  template <class F>
  bool pumpUntil(F done, std::chrono::seconds limit = std::chrono::seconds(10)) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  // The player allows the camera in the desktop's dialog.
  void allowCamera(PortalPermissions& permissions) {
    std::optional<bool> answer;
    permissions.request(kCameraPermission, [&](bool granted) { answer = granted; });
    ASSERT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    ASSERT_EQ(answer, std::optional<bool>(true));
  }

  // Plays the camera until a picture of the camera's size has arrived.
  bool firstPicture(CameraTexture& camera) {
    camera.play();
    return pumpUntil([&] {
             return camera.width() == PrivatePipeWire::kCameraWidth || !camera.failure().empty();
           }) &&
           camera.failure().empty();
  }

  // The colour bars, sampled in the middle of each bar, a few rows down from the top.
  void expectBars(const CameraTexture& camera) {
    ASSERT_EQ(camera.width(), PrivatePipeWire::kCameraWidth);
    ASSERT_EQ(camera.height(), PrivatePipeWire::kCameraHeight);
    const Texture& t = *camera.texture();
    for (int bar = 0; bar < 7; ++bar) {
      int x = (2 * bar + 1) * t.width() / 14;
      for (int row : {4, t.height() / 3}) {
        Color c = t.getPixel(x, t.height() - 1 - row);  // rows count from the bottom
        uint32_t want = PrivatePipeWire::kBars[bar];
        SCOPED_TRACE("bar " + std::to_string(bar) + ", row " + std::to_string(row));
        EXPECT_NEAR(c.r, (want >> 16 & 0xff) / 255.0f, 3 / 255.0f);
        EXPECT_NEAR(c.g, (want >> 8 & 0xff) / 255.0f, 3 / 255.0f);
        EXPECT_NEAR(c.b, (want & 0xff) / 255.0f, 3 / 255.0f);
      }
    }
  }

  test::TempFolder dir{"peekshot-portal-camera"};
  test::PrivateSessionBus bus{dir.path()};
  std::optional<PrivatePipeWire> pipewire;
  test::StandInCameraPortal standIn;
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  Log log;
  DesktopPermissions desktop;
};

TEST_F(PortalCameraLiveTest, TheAllowedCameraShowsItsPictureAndStopsAndStartsAgain) {
  startPipeWire();
  CameraPortal portal(queue, bus.address());
  PortalPermissions permissions(desktop, portal, queue, log);
  PortalCameraService cameras(portal, queue, workers, "", [] {
    ADD_FAILURE() << "the device monitor is not asked while there is a portal";
    return std::unique_ptr<CameraService>();
  });
  EXPECT_TRUE(cameras.devices().empty());  // not before the player allowed it
  allowCamera(permissions);
  // The camera behind the remote, by the name the desktop gives it.
  std::vector<CameraDevice> devices = cameras.devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].name, "Test camera");
  int before = openDescriptors();
  {
    // Asked for a portrait screen's size: the camera gives what it has.
    std::unique_ptr<CameraTexture> camera = cameras.open(devices[0].name, 1080, 1920);
    ASSERT_TRUE(firstPicture(*camera)) << camera->failure() << "\n" << pipewire->log();
    expectBars(*camera);
    // Closed and opened again (the camera view hidden after a photo, then shown), on the
    // same remote.
    camera->stop();
    EXPECT_FALSE(camera->isPlaying());
    camera->texture()->fill(Color{0, 0, 0, 1});
    ASSERT_TRUE(firstPicture(*camera)) << camera->failure();
    pumpUntil([&] { return camera->texture()->getPixel(1, camera->height() - 5).r > 0.5f; });
    expectBars(*camera);
  }
  // The streams are gone with what they held; the portal's remote stays for the next one.
  ASSERT_TRUE(waitForStoppedCameras(std::chrono::seconds(5)));
  EXPECT_LE(openDescriptors() - before, 2);
  ASSERT_TRUE(portal.remote());
  EXPECT_GE(fcntl(portal.remote()->fd(), F_GETFD), 0);
  std::lock_guard lock(standIn.state.mutex);
  EXPECT_EQ(standIn.state.accessCalls, 1);
}

TEST_F(PortalCameraLiveTest, PlayingReturnsBeforeTheDesktopLinksTheCameraAndThePictureFollows) {
  startPipeWire();
  CameraPortal portal(queue, bus.address());
  PortalPermissions permissions(desktop, portal, queue, log);
  PortalCameraService cameras(portal, queue, workers, "",
                              [] { return std::unique_ptr<CameraService>(); });
  allowCamera(permissions);
  ASSERT_EQ(cameras.devices().size(), 1u);
  // Nothing links a stream to the camera now: its start waits (half a minute before it
  // gives up), the frames go on, and the camera plays without a picture.
  pipewire->stopSessionManager();
  std::unique_ptr<CameraTexture> camera = cameras.open("Test camera", 1080, 1920);
  camera->play();
  for (int frame = 0; frame < 20; ++frame) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(camera->isPlaying());
  EXPECT_EQ(camera->failure(), "");
  EXPECT_EQ(camera->width(), 16);
  EXPECT_TRUE(pipewire->linkedCameras().empty());
  // The desktop links it: the picture comes.
  ASSERT_TRUE(pipewire->startSessionManager());
  ASSERT_TRUE(firstPicture(*camera)) << camera->failure();
  expectBars(*camera);
}

TEST_F(PortalCameraLiveTest, StoppedDroppedOrPlayedAgainBeforeTheDesktopLinksTheCamera) {
  startPipeWire();
  CameraPortal portal(queue, bus.address());
  PortalPermissions permissions(desktop, portal, queue, log);
  PortalCameraService cameras(portal, queue, workers, "",
                              [] { return std::unique_ptr<CameraService>(); });
  allowCamera(permissions);
  ASSERT_EQ(cameras.devices().size(), 1u);
  ASSERT_TRUE(waitForStoppedCameras(std::chrono::seconds(5)));
  int before = openDescriptors();
  int running = cameraPipelinesRunning();
  pipewire->stopSessionManager();
  auto frames = [&](int n) {
    for (int frame = 0; frame < n; ++frame) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  {
    // Stopped while it starts, and played again.
    std::unique_ptr<CameraTexture> camera = cameras.open("Test camera", 640, 480);
    camera->play();
    frames(10);
    camera->stop();
    EXPECT_FALSE(camera->isPlaying());
    camera->play();
    // Dropped while it starts.
    std::unique_ptr<CameraTexture> dropped = cameras.open("Test camera", 640, 480);
    dropped->play();
    frames(10);
    dropped.reset();
    frames(10);
    EXPECT_GE(cameraPipelinesRunning(), running + 1);
    EXPECT_TRUE(camera->isPlaying());
    EXPECT_EQ(camera->failure(), "");
    // Once the desktop links the streams, the ones let go of end, and the picture comes
    // from the one played again.
    ASSERT_TRUE(pipewire->startSessionManager());
    ASSERT_TRUE(firstPicture(*camera)) << camera->failure();
    expectBars(*camera);
  }
  ASSERT_TRUE(waitForStoppedCameras(std::chrono::seconds(5)));
  EXPECT_EQ(cameraPipelinesRunning(), running);
  EXPECT_LE(openDescriptors() - before, 2);
}

TEST_F(PortalCameraLiveTest, TheServiceGoesWithoutWaitingForAStartThatWaitsToBeLinked) {
  startPipeWire();
  CameraPortal portal(queue, bus.address());
  PortalPermissions permissions(desktop, portal, queue, log);
  allowCamera(permissions);
  ASSERT_TRUE(waitForStoppedCameras(std::chrono::seconds(5)));
  int running = cameraPipelinesRunning();
  pipewire->stopSessionManager();
  {
    PortalCameraService cameras(portal, queue, workers, "",
                                [] { return std::unique_ptr<CameraService>(); });
    ASSERT_EQ(cameras.devices().size(), 1u);
    std::unique_ptr<CameraTexture> camera = cameras.open("Test camera", 640, 480);
    camera->play();
    for (int frame = 0; frame < 10; ++frame) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  // The service (as at exit) waited a moment for the camera dropped with it, not for the
  // start that waits to be linked; that one ends once it is linked.
  EXPECT_EQ(cameraPipelinesRunning(), running + 1);
  ASSERT_TRUE(pipewire->startSessionManager());
  EXPECT_TRUE(waitForStoppedCameras(std::chrono::seconds(10)));
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (cameraPipelinesRunning() != running && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(cameraPipelinesRunning(), running);
}

TEST_F(PortalCameraLiveTest, EachListedCameraOpensAsItsOwnNode) {
  startPipeWire(2);
  CameraPortal portal(queue, bus.address());
  PortalPermissions permissions(desktop, portal, queue, log);
  PortalCameraService cameras(portal, queue, workers, "",
                              [] { return std::unique_ptr<CameraService>(); });
  allowCamera(permissions);
  // Two cameras of one model: told apart by a number, as the device monitor does.
  std::vector<CameraDevice> devices = cameras.devices();
  ASSERT_EQ(devices.size(), 2u);
  EXPECT_EQ(devices[0].name, "Test camera");
  EXPECT_EQ(devices[1].name, "Test camera #2");
  std::vector<std::string> nodes;
  for (const CameraDevice& d : devices) {
    SCOPED_TRACE(d.name);
    std::unique_ptr<CameraTexture> camera = cameras.open(d.name, 1080, 1920);
    ASSERT_TRUE(firstPicture(*camera)) << camera->failure();
    std::vector<std::string> linked = pipewire->linkedCameras();
    ASSERT_EQ(linked.size(), 1u);
    nodes.push_back(linked[0]);
  }
  // The session manager linked the node that was chosen, not its default camera twice.
  EXPECT_NE(nodes[0], nodes[1]);

  // A camera unplugged since the list was read fails at once when it opens (a stream for
  // a node that is not there would wait half a minute for it), once the streams before
  // have let the remote's connection go.
  ASSERT_TRUE(waitForStoppedCameras(std::chrono::seconds(5)));
  ASSERT_TRUE(pipewire->unplugCamera(2));
  std::unique_ptr<CameraTexture> gone = cameras.open(devices[1].name, 1080, 1920);
  auto start = std::chrono::steady_clock::now();
  gone->play();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_FALSE(gone->failure().empty());
  EXPECT_EQ(cameras.devices().size(), 1u);
}

TEST_F(PortalCameraLiveTest, ACameraWhoseServerWentAwayFailsLikeAnUnpluggedOne) {
  startPipeWire();
  CameraPortal portal(queue, bus.address());
  PortalPermissions permissions(desktop, portal, queue, log);
  PortalCameraService cameras(portal, queue, workers, "",
                              [] { return std::unique_ptr<CameraService>(); });
  allowCamera(permissions);
  std::unique_ptr<CameraTexture> camera = cameras.open("", 640, 480);
  ASSERT_TRUE(firstPicture(*camera)) << camera->failure();
  pipewire->stopServer();
  // The camera view looks at the failure each frame; it comes at once, names the reason,
  // and the picture it stopped on stays.
  EXPECT_TRUE(pumpUntil([&] { return !camera->failure().empty(); }, std::chrono::seconds(2)));
  EXPECT_NE(camera->failure().find("went away"), std::string::npos) << camera->failure();
  EXPECT_FALSE(camera->isPlaying());
  EXPECT_EQ(camera->width(), PrivatePipeWire::kCameraWidth);
  camera->play();  // a failed camera stays stopped
  EXPECT_FALSE(camera->isPlaying());
  EXPECT_TRUE(cameras.devices().empty());
}

TEST_F(PortalCameraLiveTest, NoCameraBehindTheRemoteIsToldOnceAndNothingIsOpened) {
  struct Case {
    const char* what;
    int cameras;
    bool serverGoes;  // after the portal allowed the camera
  };
  const Case cases[] = {
      {"a desktop without a camera", 0, false},
      {"a media server that went away", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startPipeWire(c.cameras);
    Log caseLog;
    caseLog.setEcho(false);
    CameraPortal portal(queue, bus.address());
    PortalPermissions permissions(desktop, portal, queue, caseLog);
    PortalCameraService cameras(
        portal, queue, workers, "", [] { return std::unique_ptr<CameraService>(); }, &caseLog);
    allowCamera(permissions);
    if (c.serverGoes) {
      ASSERT_EQ(cameras.devices().size(), 1u);
      pipewire->stopServer();
    }
    // The camera view asks every frame while it has no camera: it is told "none" at once
    // (a stream opened on a remote without a camera waits half a minute for one).
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 30; ++frame) EXPECT_TRUE(cameras.devices().empty());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    int told = 0;
    for (const std::string& line : caseLog.all())
      told += line.find("; no camera") != std::string::npos;
    EXPECT_EQ(told, 1);
    pipewire.reset();
  }
}

}  // namespace
}  // namespace peekshot::os
