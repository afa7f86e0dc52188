#include "platform/app/desktop_services.h"

#include "platform/camera/desktop_camera_service.h"

namespace peekshot::platform {

DesktopServices::DesktopServices(const RunOptions& options, PreferenceStore& store,
                                 AudioBackend& audio, AssetStore& assets, AppControl& app) {
  m_permissions.denyAll(options.denyPermissions);
  m_permissions.askUser(options.askPermissions);
  // A headless run is a test or a benchmark: it never opens the machine's webcam, which
  // would make it depend on the machine; it has test cameras, or none.
  if (options.cameras || options.headless) {
    // The command line has checked the list already.
    auto test = std::make_unique<TestCameraService>(
        m_mainThread, parseTestCameras(options.cameras.value_or("none"), nullptr)
                          .value_or(std::vector<TestCameraSpec>{}));
    m_script.setTestCameras(test.get());
    m_camera = std::move(test);
  } else {
    m_camera = std::make_unique<DesktopCameraService>(m_mainThread, options.frontCamera);
  }
  m_set.store(store)
      .audio(audio)
      .assets(assets)
      .app(app)
      .mainThread(m_mainThread)
      .permissions(m_permissions)
      .clock(m_clock)
      .camera(*m_camera)
      .script(m_script);
}

void DesktopServices::frame() {
  m_permissions.deliver();
}

}  // namespace peekshot::platform
