#pragma once

#include <memory>
#include <vector>

#include "app/command_line.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/services/ads_client.h"
#include "engine/services/camera_service.h"
#include "engine/services/permissions.h"
#include "engine/services/service_script.h"
#include "engine/services/service_set.h"
#include "os/ads/house_ads_client.h"
#include "os/camera/camera_portal.h"
#include "os/camera/test_camera_service.h"
#include "os/clock/system_local_clock.h"
#include "os/files/desktop_file_service.h"
#include "os/gallery/desktop_gallery.h"
#include "os/http/curl_http_client.h"
#include "os/keyboard/desktop_screen_keyboard.h"
#include "os/locale/gettext_translator.h"
#include "os/permissions/portal_permissions.h"
#include "os/share/desktop_share_sheet.h"
#include "os/share/recording_share_sheet.h"

namespace peekshot::engine {
class AppControl;
class AssetStore;
class AudioBackend;
class Engine;
class ImageCodec;
class TextRasterizer;
class PreferenceStore;
}  // namespace peekshot::engine

namespace peekshot::app {

// Scripted input on the desktop set: each call goes to the desktop service it names.
class DesktopServiceScript : public engine::ServiceScript {
 public:
  DesktopServiceScript(engine::DesktopPermissions& permissions, os::DesktopScreenKeyboard& keyboard)
      : m_permissions(permissions), m_keyboard(keyboard) {}
  void answerPermission(const std::string& permission, bool granted) override {
    m_permissions.setAnswer(permission, granted);
  }
  // Only test cameras (--cameras) can be plugged and unplugged.
  void plugCamera(const std::string& name, bool plugged) override {
    if (m_testCameras) m_testCameras->plug(name, plugged);
  }
  void setTestCameras(os::TestCameraService* cameras) { m_testCameras = cameras; }

  // Raised from the workers, so it crosses to the main thread as a real event does; with
  // ads off it goes nowhere.
  void deliverAdEvent(const engine::ScriptedAdEvent& event) override {
    if (m_houseAds)
      m_houseAds->deliverScripted(event);
    else if (m_log)
      m_log->line("ads: ads are off; the scripted " + event.ad + " \"" + event.event +
                  "\" goes nowhere");
  }
  void setAds(os::HouseAdsClient* houseAds, engine::Log* log) {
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
  engine::DesktopPermissions& m_permissions;
  os::HouseAdsClient* m_houseAds = nullptr;
  engine::Log* m_log = nullptr;
  os::TestCameraService* m_testCameras = nullptr;
  os::DesktopScreenKeyboard& m_keyboard;
};

// The service set of a desktop run, built from the command line. The store, the mixer,
// the assets and the app are the session's (they are opened at different times and go in
// a fixed order); every operating-system service is made and owned here.
class DesktopServices {
 public:
  // The main-thread queue and the workers are the run's (they start before the window
  // does) and must outlive the services.
  DesktopServices(const RunOptions& options, engine::MainThreadQueue& mainThread,
                  engine::WorkerPool& workers, engine::PreferenceStore& store,
                  engine::AudioBackend& audio, engine::AssetStore& assets,
                  const engine::ImageCodec& codec, const engine::TextRasterizer& text,
                  engine::AppControl& app);
  ~DesktopServices();
  DesktopServices(const DesktopServices&) = delete;
  DesktopServices& operator=(const DesktopServices&) = delete;

  const engine::Services& services() const { return m_set.services(); }
  engine::DesktopPermissions& permissions() { return m_permissions; }
  // Once per frame, at step 1: answers to permission requests arrive, downloads move on,
  // the on-screen keyboard takes the frame's typing while it is up, and the services' log
  // lines go to the engine's log.
  void frame(engine::Engine& engine);
  // Joins the engine's frame where a service draws or holds the game (the house ads).
  // Before any end-of-frame hook that should see the ads on screen.
  void attach(engine::Engine& engine);
  // After the frame's end-of-frame routines, before screenshots and present: overlays of
  // the system (the on-screen keyboard), then the frame goes to the captures asked for.
  void endOfFrame(engine::Engine& engine);

  // The services' own lines (captures, gallery, shares); the session hands them to the
  // engine's log each frame.
  engine::Log& log() { return m_log; }
  engine::WorkerPool& workers() { return m_workers; }
  os::DesktopFileService& files() { return m_files; }
  // The intents shared since the last call, whichever share sheet the run has.
  std::vector<engine::ShareIntent> takeShared();

 private:
  engine::MainThreadQueue& m_mainThread;
  engine::WorkerPool& m_workers;
  engine::Log m_log;
  os::GettextTranslator m_translator;
  engine::DesktopPermissions m_permissions;
  os::SystemLocalClock m_clock;
  os::DesktopFileService m_files;
  os::DesktopGallery m_gallery;
  // A headless run records its shares; a window run hands them to the desktop.
  std::unique_ptr<os::RecordingShareSheet> m_recordedShare;
  std::unique_ptr<os::DesktopShareSheet> m_desktopShare;
  // A window run that answers permissions as the desktop does asks the desktop's camera
  // portal for the camera, when there is one; both are null otherwise.
  std::unique_ptr<os::CameraPortal> m_cameraPortal;
  std::unique_ptr<os::PortalPermissions> m_portalPermissions;
  std::unique_ptr<engine::CameraService> m_camera;  // the machine's cameras, or the test cameras
  // Null unless ads are on (--ads house or fail).
  std::unique_ptr<os::HouseAdsClient> m_houseAds;
  os::CurlHttpClient m_http{m_mainThread};
  os::DesktopScreenKeyboard m_keyboard;
  DesktopServiceScript m_script{m_permissions, m_keyboard};
  engine::ServiceSet m_set;
};

}  // namespace peekshot::app
