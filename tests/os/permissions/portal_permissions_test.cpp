// The camera permission against a desktop camera portal: a private bus, and a stand-in
// portal on it that answers AccessCamera through a Response signal the way the real one
// does, and hands a descriptor over from OpenPipeWireRemote.
#include "os/permissions/portal_permissions.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/services/camera_service.h"
#include "os/camera/camera_portal.h"
#include "os/camera/portal_camera_service.h"
#include "support/private_session_bus.h"
#include "support/stand_in_camera_portal.h"
#include "support/temp_folder.h"

namespace peekshot::os {

using namespace engine;
namespace {

class PortalPermissionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log.setEcho(false);
    if (!bus.why().empty()) GTEST_SKIP() << bus.why();
    address = bus.address();
  }

  // Puts the stand-in portal on the bus.
  void startPortal() { ASSERT_TRUE(standIn.start(address)); }

  // Runs the main-thread queue until `done` or ten seconds.
  template <class F>
  void pumpUntil(F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      queue.drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // A request for the camera through the portal's permissions; its answer.
  std::optional<bool> requestCamera(Permissions& permissions) {
    std::optional<bool> answer;
    permissions.request(kCameraPermission, [&](bool granted) { answer = granted; });
    pumpUntil([&] { return answer.has_value(); });
    return answer;
  }

  test::TempFolder dir{"peekshot-camera-portal"};
  test::PrivateSessionBus bus{dir.path()};
  std::string address;
  test::StandInCameraPortal standIn;
  test::StandInCameraPortal::State& portal = standIn.state;
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  Log log;
  DesktopPermissions desktop;
};

// A camera service that records that it was asked, in place of the device monitor.
struct FallbackCameras : CameraService {
  std::vector<CameraDevice> devices() const override { return {{"Webcam", false}}; }
  std::unique_ptr<CameraTexture> open(const std::string&, int, int) override { return nullptr; }
};

TEST_F(PortalPermissionsTest, AnAllowedCameraOpensFromThePortalsRemote) {
  startPortal();
  CameraPortal cameraPortal(queue, address);
  PortalPermissions permissions(desktop, cameraPortal, queue, log);
  PortalCameraService cameras(cameraPortal, queue, workers, "", [] {
    ADD_FAILURE() << "the device monitor is not asked while there is a portal";
    return std::make_unique<FallbackCameras>();
  });
  // Unlike the plain desktop, the camera is not allowed before the portal says so.
  EXPECT_FALSE(permissions.isGranted(kCameraPermission));
  EXPECT_TRUE(cameras.devices().empty());

  EXPECT_EQ(requestCamera(permissions), std::optional<bool>(true));
  EXPECT_TRUE(permissions.isGranted(kCameraPermission));
  ASSERT_TRUE(cameraPortal.remote());
  char text[16] = {};
  EXPECT_EQ(recv(cameraPortal.remote()->fd(), text, sizeof text - 1, MSG_PEEK), 8);
  EXPECT_STREQ(text, "pipewire");
  // A remote that is no PipeWire shows no camera (the live road is the camera test's).
  EXPECT_TRUE(cameras.devices().empty());

  // Asked again in the same run, the answer stands without a second dialog.
  EXPECT_EQ(requestCamera(permissions), std::optional<bool>(true));
  std::lock_guard lock(portal.mutex);
  EXPECT_EQ(portal.accessCalls, 1);
  EXPECT_EQ(portal.remoteCalls, 1);
  // The other permissions stay the desktop's.
  EXPECT_TRUE(permissions.isGranted("android.permission.RECORD_AUDIO"));
}

TEST_F(PortalPermissionsTest, ARefusedCameraStaysRefusedAndIsAskedForAgain) {
  for (uint32_t response : {1u, 2u}) {
    SCOPED_TRACE(response);
    if (!standIn.started()) startPortal();
    {
      std::lock_guard lock(portal.mutex);
      portal.response = response;
      portal.accessCalls = 0;
    }
    CameraPortal cameraPortal(queue, address);
    PortalPermissions permissions(desktop, cameraPortal, queue, log);
    PortalCameraService cameras(cameraPortal, queue, workers, "",
                                [] { return std::make_unique<FallbackCameras>(); });
    EXPECT_EQ(requestCamera(permissions), std::optional<bool>(false));
    EXPECT_FALSE(permissions.isGranted(kCameraPermission));
    EXPECT_FALSE(cameraPortal.remote());
    EXPECT_TRUE(cameras.devices().empty());
    // A second request asks the portal again (it may have been allowed meanwhile).
    EXPECT_EQ(requestCamera(permissions), std::optional<bool>(false));
    std::lock_guard lock(portal.mutex);
    EXPECT_EQ(portal.accessCalls, 2);
    EXPECT_EQ(portal.remoteCalls, 0);
  }
  // The user hears of it once, and the log names why.
  int told = 0;
  for (const std::string& line : log.all()) told += line.find("did not allow") != std::string::npos;
  EXPECT_GE(told, 2);
}

TEST_F(PortalPermissionsTest, WithoutAPortalTheDesktopAnswersAndTheSystemsCamerasAreUsed) {
  struct Case {
    const char* what;
    bool bus;            // a session bus at all
    bool portal;         // the stand-in on it
    bool cameraPresent;  // what it says of the camera
  };
  const Case cases[] = {
      {"no session bus", false, false, false},
      {"a bus without a portal", true, false, false},
      {"a portal that knows no camera", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.portal && !standIn.started()) {
      portal.cameraPresent = c.cameraPresent;
      startPortal();
    }
    CameraPortal cameraPortal(queue, c.bus ? address : "");
    PortalPermissions permissions(desktop, cameraPortal, queue, log);
    PortalCameraService cameras(cameraPortal, queue, workers, "",
                                [] { return std::make_unique<FallbackCameras>(); });
    pumpUntil([&] { return cameraPortal.state() != CameraPortal::State::Probing; });
    EXPECT_EQ(cameraPortal.state(), CameraPortal::State::Absent);
    // The plain desktop: granted until refused, answered at the next delivery.
    EXPECT_TRUE(permissions.isGranted(kCameraPermission));
    std::optional<bool> answer;
    permissions.request(kCameraPermission, [&](bool granted) { answer = granted; });
    desktop.deliver();
    EXPECT_EQ(answer, std::optional<bool>(true));
    std::vector<CameraDevice> devices = cameras.devices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].name, "Webcam");
  }
  std::lock_guard lock(portal.mutex);
  EXPECT_EQ(portal.accessCalls, 0);
}

}  // namespace
}  // namespace peekshot::os
