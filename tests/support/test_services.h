#pragma once

#include <string>
#include <vector>

#include "platform/audio/simulated_audio_backend.h"
#include "platform/core/main_thread_queue.h"
#include "platform/data/asset_store.h"
#include "platform/files/clock.h"
#include "platform/files/gallery.h"
#include "platform/keyboard/desktop_screen_keyboard.h"
#include "platform/net/http_client.h"
#include "platform/services/permissions.h"
#include "platform/services/service_script.h"
#include "platform/services/service_set.h"
#include "platform/share/share_sheet.h"
#include "platform/store/preference_store.h"

namespace peekshot::test {

// A share sheet that keeps every intent it was handed.
class RecordingShareSheet : public platform::ShareSheet {
 public:
  void share(const platform::ShareIntent& intent) override { intents.push_back(intent); }
  std::vector<platform::ShareIntent> intents;
};

// A gallery in a folder of the test's choosing that records what it was asked to index.
class RecordingGallery : public platform::Gallery {
 public:
  std::string folder(const std::string& location) const override {
    return root.empty() ? std::string() : root + "/" + location;
  }
  void scanFile(const std::string& path) override { scanned.push_back(path); }
  std::string root;
  std::vector<std::string> scanned;
};

// The HTTP slot of the test set. An engine copies its services when it is made, so a test
// plugs its client (the real one, on a loopback server) in here afterwards; until then,
// and after it is unplugged, every request fails in the next frame as the null client's do.
class PluggableHttpClient : public platform::HttpClient {
 public:
  explicit PluggableHttpClient(platform::MainThreadQueue& mainThread) : m_mainThread(mainThread) {}
  platform::ImageRequestRef getImage(const std::string& url) override {
    if (target) return target->getImage(url);
    auto request = std::make_shared<platform::ImageRequest>(url);
    m_mainThread.post([request] { request->fail("downloads are not available"); });
    return request;
  }
  platform::HttpClient* target = nullptr;

 private:
  platform::MainThreadQueue& m_mainThread;
};

// Scripted input for the test set: permission answers go to the test's permissions, text
// and keys to the on-screen keyboard.
class TestServiceScript : public platform::ServiceScript {
 public:
  TestServiceScript(platform::DesktopPermissions& permissions,
                    platform::DesktopScreenKeyboard& keyboard)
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
  platform::DesktopPermissions& m_permissions;
  platform::DesktopScreenKeyboard& m_keyboard;
};

// The test service set: an in-memory store, the simulated mixer, desktop permissions
// (answered once per frame, scriptable), the game's assets, a fixed clock, and recording
// share and gallery services, the desktop's on-screen keyboard (without its overlay) and a
// pluggable HTTP slot; every other slot holds its null form. Tests drive the fakes
// directly. Keep it alive longer than the engine built on it.
class TestServices {
 public:
  explicit TestServices(const std::string& assetsRoot = PEEKSHOT_SOURCE_ASSETS)
      : assets(assetsRoot, &audio) {
    set.store(store)
        .audio(audio)
        .permissions(permissions)
        .assets(assets)
        .mainThread(mainThread)
        .clock(clock)
        .share(share)
        .gallery(gallery)
        .keyboard(keyboard)
        .http(http)
        .script(script);
  }
  TestServices(const TestServices&) = delete;
  TestServices& operator=(const TestServices&) = delete;

  operator const platform::Services&() const { return set.services(); }
  const platform::Services& services() const { return set.services(); }
  // Answers the permission requests made so far; the desktop runner does this each frame.
  void deliver() { permissions.deliver(); }

  platform::MemoryPreferenceStore store;
  platform::SimulatedAudioBackend audio;
  platform::DesktopPermissions permissions;
  platform::AssetStore assets;
  platform::MainThreadQueue mainThread;
  platform::FixedLocalClock clock;
  RecordingShareSheet share;
  RecordingGallery gallery;
  platform::DesktopScreenKeyboard keyboard;
  PluggableHttpClient http{mainThread};
  TestServiceScript script{permissions, keyboard};
  platform::ServiceSet set;
};

}  // namespace peekshot::test
