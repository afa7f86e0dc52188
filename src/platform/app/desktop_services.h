#pragma once

#include <memory>

#include "platform/app/command_line.h"
#include "platform/camera/camera_service.h"
#include "platform/camera/test_camera_service.h"
#include "platform/core/main_thread_queue.h"
#include "platform/files/clock.h"
#include "platform/services/permissions.h"
#include "platform/services/service_script.h"
#include "platform/services/service_set.h"

namespace peekshot::platform {

class AppControl;
class AssetStore;
class AudioBackend;
class PreferenceStore;

// Scripted input on the desktop set: each call goes to the desktop service it names.
class DesktopServiceScript : public ServiceScript {
 public:
  explicit DesktopServiceScript(DesktopPermissions& permissions) : m_permissions(permissions) {}
  void answerPermission(const std::string& permission, bool granted) override {
    m_permissions.setAnswer(permission, granted);
  }
  // Only test cameras (--cameras) can be plugged and unplugged.
  void plugCamera(const std::string& name, bool plugged) override {
    if (m_testCameras) m_testCameras->plug(name, plugged);
  }
  void setTestCameras(TestCameraService* cameras) { m_testCameras = cameras; }

 private:
  DesktopPermissions& m_permissions;
  TestCameraService* m_testCameras = nullptr;
};

// The service set of a desktop run, built from the command line. The store, the mixer,
// the assets and the app are the session's (they are opened at different times and go in
// a fixed order); every operating-system service is made and owned here.
class DesktopServices {
 public:
  DesktopServices(const RunOptions& options, PreferenceStore& store, AudioBackend& audio,
                  AssetStore& assets, AppControl& app);
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  const Services& services() const { return m_set.services(); }
  DesktopPermissions& permissions() { return m_permissions; }
  // Once per frame, at step 1: answers to permission requests arrive.
  void frame();

 private:
  MainThreadQueue m_mainThread;
  DesktopPermissions m_permissions;
  SystemLocalClock m_clock;
  std::unique_ptr<CameraService> m_camera;  // the machine's cameras, or the test cameras
  DesktopServiceScript m_script{m_permissions};
  ServiceSet m_set;
};

}  // namespace peekshot::platform
