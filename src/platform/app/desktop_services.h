#pragma once

#include "platform/app/command_line.h"
#include "platform/core/main_thread_queue.h"
#include "platform/files/clock.h"
#include "platform/keyboard/desktop_screen_keyboard.h"
#include "platform/net/curl_http_client.h"
#include "platform/services/permissions.h"
#include "platform/services/service_script.h"
#include "platform/services/service_set.h"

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
  bool keyboardActive() const override { return m_keyboard.active(); }
  void typeIntoKeyboard(const std::string& text) override { m_keyboard.type(text); }
  void keyboardKey(const std::string& key) override {
    if (key == "enter") m_keyboard.done();
    if (key == "escape") m_keyboard.cancel();
  }

 private:
  DesktopPermissions& m_permissions;
  DesktopScreenKeyboard& m_keyboard;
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
  // Once per frame, at step 1: answers to permission requests arrive, downloads move on,
  // and the on-screen keyboard takes the frame's typing while it is up.
  void frame(Engine& engine);
  // After the frame's end-of-frame routines, before screenshots and present: overlays of
  // the system (the on-screen keyboard).
  void endOfFrame(Engine& engine);

 private:
  MainThreadQueue m_mainThread;
  DesktopPermissions m_permissions;
  SystemLocalClock m_clock;
  CurlHttpClient m_http{m_mainThread};
  DesktopScreenKeyboard m_keyboard;
  DesktopServiceScript m_script{m_permissions, m_keyboard};
  ServiceSet m_set;
};

}  // namespace peekshot::platform
