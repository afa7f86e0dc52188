/*
 * Gathers the services of a desktop run into one set and drives those that need a regular turn:
 * permission answers, downloads and typing arrive through frame(), and the on-screen keyboard is
 * painted over the finished picture in endOfFrame().
 */
#include "platform/app/desktop_services.h"

#include "platform/core/engine.h"
#include "platform/data/asset_store.h"
#include "platform/input/input.h"
#include "platform/render/renderer.h"

namespace peekshot::platform {

namespace {
const char* const kKeyboardFont = "fonts/DejaVuSans-Bold.ttf";
}  // namespace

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
      .http(m_http)
      .keyboard(m_keyboard)
      .script(m_script);
}

void DesktopServices::frame(Engine& engine) {
  m_permissions.deliver();
  m_http.pump();
  m_keyboard.takeInput(engine.input());
}

void DesktopServices::endOfFrame(Engine& engine) {
  Renderer* renderer = engine.renderer();
  // Without a renderer there is nothing to draw on, so the keyboard can be active and take typing
  // while staying invisible.
  if (!renderer || !m_keyboard.active()) return;
  Engine::Screen screen = engine.screen();
  m_keyboard.draw(renderer->backend(), screen.width, screen.height,
                  engine.assets().resolve(kKeyboardFont));
}

}  // namespace peekshot::platform
