/*
 * Builds the desktop versions of the engine's services and collects them in m_set. The constructor
 * picks the camera, permissions, share sheet and ads client from the RunOptions, then registers
 * them. After that, attach hands the engine to the ads client, frame passes on pending work and
 * input, and endOfFrame draws the on-screen keyboard before the file service gets its turn.
 */
#include "app/desktop_services.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/services/translator.h"
#include "os/bus/session_bus.h"
#include "os/camera/desktop_camera_service.h"
#include "os/camera/portal_camera_service.h"

namespace peekshot::app {

using namespace engine;
using namespace os;

namespace {
std::string homeFolder() {
  // HOME may be unset, and a std::string must not be built from null.
  const char* home = std::getenv("HOME");
  return home ? home : "";
}
const char* const kKeyboardFont = "fonts/DejaVuSans-Bold.ttf";
// The installed catalogues' folder, from the binary's (set by the build: po/CMakeLists.txt).
#ifdef PEEKSHOT_LOCALE_FROM_EXE
const char* const kLocaleFromExe = PEEKSHOT_LOCALE_FROM_EXE;
#else
const char* const kLocaleFromExe = "../share/locale";
#endif
}  // namespace

DesktopServices::DesktopServices(const RunOptions& options, MainThreadQueue& mainThread,
                                 WorkerPool& workers, PreferenceStore& store, AudioBackend& audio,
                                 AssetStore& assets, const ImageCodec& codec,
                                 const TextRasterizer& text, AppControl& app)
    : m_mainThread(mainThread),
      m_workers(workers),
      m_translator(findLocaleDir(CommandLineEnvironment::current().exeDir, kLocaleFromExe)),
      m_files(options.dataDir, m_mainThread, m_workers, m_log),
      m_gallery(options.galleryDir, homeFolder(), m_log) {
  m_log.setEcho(false);
  // The command line sets at most one of these two flags; with neither, requests are granted.
  m_permissions.denyAll(options.denyPermissions);
  m_permissions.askUser(options.askPermissions);
  // A headless run is a test or a benchmark: it never opens the machine's webcam, which
  // would make it depend on the machine; it has test cameras, or none.
  if (options.cameras || options.headless) {
    // The command line has checked the list already.
    auto test = std::make_unique<TestCameraService>(
        m_mainThread, m_workers,
        parseTestCameras(options.cameras.value_or("none"), nullptr)
            .value_or(std::vector<TestCameraConfig>{}));
    // The script gets a plain pointer while m_camera takes ownership below. Moving the unique_ptr
    // leaves the service at the same address, so the pointer stays good as long as m_camera keeps
    // it.
    m_script.setTestCameras(test.get());
    m_camera = std::move(test);
  } else if (!options.denyPermissions && !options.askPermissions) {
    // Reached only when permissions are neither denied nor asked for. The portal is made first
    // because the permissions and the camera service below both take a reference to it.
    m_cameraPortal = std::make_unique<CameraPortal>(m_mainThread, sessionBusAddress());
    m_portalPermissions =
        std::make_unique<PortalPermissions>(m_permissions, *m_cameraPortal, m_mainThread, m_log);
    // The callback builds the direct camera service only when it is called. It copies the front
    // camera's name, so it does not depend on options, but it uses this object's members and must
    // not outlive it.
    m_camera = std::make_unique<PortalCameraService>(
        *m_cameraPortal, m_mainThread, m_workers, options.frontCamera,
        [this, front = options.frontCamera]() -> std::unique_ptr<CameraService> {
          return std::make_unique<DesktopCameraService>(m_mainThread, m_workers, front);
        },
        &m_log);
  } else {
    // With deny or ask there is no portal, so m_permissions alone answers.
    m_camera = std::make_unique<DesktopCameraService>(m_mainThread, m_workers, options.frontCamera);
  }
  // Each branch above has set m_camera, which is dereferenced here. The portal's permissions take
  // the place of m_permissions when they exist; the cast gives both sides of that choice a common
  // type.
  m_set.store(store)
      .audio(audio)
      .assets(assets)
      .image(codec)
      .text(text)
      .app(app)
      .mainThread(m_mainThread)
      .workers(m_workers)
      .permissions(m_portalPermissions ? static_cast<Permissions&>(*m_portalPermissions)
                                       : m_permissions)
      .clock(m_clock)
      .camera(*m_camera)
      .files(m_files)
      .gallery(m_gallery)
      .http(m_http)
      .keyboard(m_keyboard)
      .script(m_script)
      .translator(m_translator);
  // A headless run records shares instead of handing them to the desktop, and takeShared later
  // returns them.
  if (options.headless) {
    m_recordedShare = std::make_unique<RecordingShareSheet>(m_log);
    m_set.share(*m_recordedShare);
  } else {
    DesktopShareSheet::Options share;
    // SDL keeps the clipboard for the window; it is called from the main thread.
    share.setClipboard = [](const std::string& clip) {
      // SDL returns 0 on success, which becomes true here.
      return SDL_SetClipboardText(clip.c_str()) == 0;
    };
    m_desktopShare = std::make_unique<DesktopShareSheet>(std::move(share), m_workers, m_log);
    m_set.share(*m_desktopShare);
  }
  // With ads off no client is made: m_houseAds stays null, the script below is given null and
  // attach does nothing.
  if (options.ads != AdsOption::Off) {
    // The ad game code reports the settings file's problems; the client only takes its
    // own part of it.
    std::vector<std::string> ignored;
    AdsSettings settings = AdsSettings::load(assets.resolve(kAdsSettingsAsset), ignored);
    m_houseAds = std::make_unique<HouseAdsClient>(
        m_mainThread, m_workers, assets, m_log,
        options.ads == AdsOption::Fail ? HouseAdsMode::Fail : HouseAdsMode::Serve,
        std::move(settings.house));
    m_set.ads(*m_houseAds);
  }
  m_script.setAds(m_houseAds.get(), &m_log);
  // The hint is translated through the services, so m_set has to be filled first.
  m_keyboard.setHint(tr(m_set.services(), "Enter: done    Esc: cancel    Ctrl+V: paste"));
}

// Defined here because deleting what the unique_ptr members hold needs the complete types.
DesktopServices::~DesktopServices() = default;

void DesktopServices::frame(Engine& engine) {
  m_permissions.deliver();
  m_http.pump();
  m_keyboard.takeInput(engine.input());
  // Moves the lines gathered by the services' log into the engine's own log.
  for (std::string& line : m_log.takeFrameLines()) engine.log().line(std::move(line));
}

std::vector<ShareIntent> DesktopServices::takeShared() {
  // The constructor makes exactly one of the two sheets, so the first one found is the one in use.
  if (m_recordedShare) return m_recordedShare->takeShared();
  if (m_desktopShare) return m_desktopShare->takeShared();
  return {};
}

void DesktopServices::attach(Engine& engine) {
  if (m_houseAds) m_houseAds->attach(engine);
}

void DesktopServices::endOfFrame(Engine& engine) {
  Renderer* renderer = engine.renderer();
  // A run may have no renderer. The keyboard is then not drawn, but the file service is still
  // called below.
  if (renderer && m_keyboard.active()) {
    Engine::Screen screen = engine.screen();
    m_keyboard.draw(renderer->backend(), screen.width, screen.height,
                    engine.assets().resolve(kKeyboardFont));
  }
  // The frame as the player sees it, the keyboard included.
  m_files.endOfFrame(engine);
}

}  // namespace peekshot::app
