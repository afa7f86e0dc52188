#include "platform/app/desktop_services.h"

namespace peekshot::platform {

DesktopServices::DesktopServices(const RunOptions& options, PreferenceStore& store,
                                 AudioBackend& audio, AssetStore& assets, AppControl& app) {
  m_permissions.denyAll(options.denyPermissions);
  m_permissions.askUser(options.askPermissions);
  m_set.store(store)
      .audio(audio)
      .assets(assets)
      .app(app)
      .mainThread(m_mainThread)
      .permissions(m_permissions)
      .clock(m_clock)
      .script(m_script);
}

void DesktopServices::frame() {
  m_permissions.deliver();
}

}  // namespace peekshot::platform
