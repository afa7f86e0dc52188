#pragma once

#include <memory>
#include <vector>

#include "platform/ads/ads_client.h"
#include "platform/ads/house_ads_client.h"
#include "platform/app/command_line.h"
#include "platform/camera/camera_service.h"
#include "platform/camera/test_camera_service.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/files/clock.h"
#include "platform/files/desktop_file_service.h"
#include "platform/files/desktop_gallery.h"
#include "platform/keyboard/desktop_screen_keyboard.h"
#include "platform/net/curl_http_client.h"
#include "platform/services/permissions.h"
#include "platform/services/service_script.h"
#include "platform/services/service_set.h"
#include "platform/share/desktop_share_sheet.h"
#include "platform/share/recording_share_sheet.h"

namespace peekshot::platform {

class AppControl;
class AssetStore;
class AudioBackend;
class Engine;
class PreferenceStore;

// Scripted input on the desktop set: each call goes to the desktop service it names.
class DesktopServiceScript : public ServiceScript {
 public:
  DesktopServiceScript(DesktopPermissions& permissions, DesktopScreenKeyboard& keyboard)
      : m_permissions(permissions), m_keyboard(keyboard) {}
  void answerPermission(const std::string& permission, bool granted) override {
    m_permissions.setAnswer(permission, granted);
  }
  // Only test cameras (--cameras) can be plugged and unplugged.
  void plugCamera(const std::string& name, bool plugged) override {
    if (m_testCameras) m_testCameras->plug(name, plugged);
  }
  void setTestCameras(TestCameraService* cameras) { m_testCameras = cameras; }

  // Raised from the house client's thread, so it crosses to the main thread as a real
  // event does; with ads off it goes nowhere.
  void deliverAdEvent(const ScriptedAdEvent& event) override {
    if (m_houseAds)
      m_houseAds->deliverScripted(event);
    else if (m_log)
      m_log->line("ads: ads are off; the scripted " + event.ad + " \"" + event.event +
                  "\" goes nowhere");
  }
  void setAds(HouseAdsClient* houseAds, Log* log) {
    m_houseAds = houseAds;
    m_log = log;
  }
  bool keyboardActive() const override { return m_keyboard.active(); }
  void typeIntoKeyboard(const std::string& text) override { m_keyboard.type(text); }
  void keyboardKey(const std::string& key) override {
    if (key == "enter") m_keyboard.done();
    if (key == "escape") m_keyboard.cancel();
  }

 private:
  DesktopPermissions& m_permissions;
  HouseAdsClient* m_houseAds = nullptr;
  Log* m_log = nullptr;
  TestCameraService* m_testCameras = nullptr;
  DesktopScreenKeyboard& m_keyboard;
};

// The service set of a desktop run, built from the command line. The store, the mixer,
// the assets and the app are the session's (they are opened at different times and go in
// a fixed order); every operating-system service is made and owned here.
class DesktopServices {
 public:
  DesktopServices(const RunOptions& options, PreferenceStore& store, AudioBackend& audio,
                  AssetStore& assets, AppControl& app);
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  const Services& services() const { return m_set.services(); }
  DesktopPermissions& permissions() { return m_permissions; }
  // Once per frame, at step 1: answers to permission requests arrive, downloads move on,
  // the on-screen keyboard takes the frame's typing while it is up, and the services' log
  // lines go to the engine's log.
  void frame(Engine& engine);
  // Joins the engine's frame where a service draws or holds the game (the house ads).
  // Before any end-of-frame hook that should see the ads on screen.
  void attach(Engine& engine);
  // After the frame's end-of-frame routines, before screenshots and present: overlays of
  // the system (the on-screen keyboard).
  void endOfFrame(Engine& engine);

  // The services' own lines (captures, gallery, shares); the session hands them to the
  // engine's log each frame.
  Log& log() { return m_log; }
  DesktopFileService& files() { return m_files; }
  // The intents shared since the last call, whichever share sheet the run has.
  std::vector<ShareIntent> takeShared();

 private:
  MainThreadQueue m_mainThread;
  Log m_log;
  DesktopPermissions m_permissions;
  SystemLocalClock m_clock;
  DesktopFileService m_files;
  DesktopGallery m_gallery;
  // A headless run records its shares; a window run hands them to the desktop.
  std::unique_ptr<RecordingShareSheet> m_recordedShare;
  std::unique_ptr<DesktopShareSheet> m_desktopShare;
  bool m_settleCaptures = false;
  std::unique_ptr<CameraService> m_camera;  // the machine's cameras, or the test cameras
  // Null unless ads are on (--ads house or fail); its thread stops before the queue goes.
  std::unique_ptr<HouseAdsClient> m_houseAds;
  CurlHttpClient m_http{m_mainThread};
  DesktopScreenKeyboard m_keyboard;
  DesktopServiceScript m_script{m_permissions, m_keyboard};
  ServiceSet m_set;
};

}  // namespace peekshot::platform
