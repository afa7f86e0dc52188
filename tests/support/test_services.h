#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/simulated_audio_backend.h"
#include "platform/camera/camera_service.h"
#include "platform/core/main_thread_queue.h"
#include "platform/data/asset_store.h"
#include "platform/files/clock.h"
#include "platform/files/gallery.h"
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

// Cameras a test lists and feeds by hand: `list` is what devices() answers, every open is
// recorded, and frames arrive when the test calls frame(), straight into the texture (as
// the main-thread handoff would at the start of a frame).
class FakeCameraService : public platform::CameraService {
 public:
  // What a test can see of one opened texture, also after the texture is gone.
  struct Opened {
    std::string device;
    int requestedWidth = 0, requestedHeight = 0;
    bool playing = false;
    int plays = 0, stops = 0;
    bool alive = true;
    std::string failure;  // set by the test: the texture then reports it
    platform::TextureRef texture = std::make_shared<platform::Texture>(16, 16);
  };

  std::vector<platform::CameraDevice> devices() const override { return list; }
  std::unique_ptr<platform::CameraTexture> open(const std::string& device, int width,
                                                int height) override {
    auto state = std::make_shared<Opened>();
    state->device = device;
    state->requestedWidth = width;
    state->requestedHeight = height;
    opened.push_back(state);
    return std::make_unique<FakeTexture>(state);
  }
  // A frame of one colour for the texture opened last (or the one at `index`).
  void frame(int width, int height, platform::Color color, int index = -1) {
    Opened& o = *opened.at(index < 0 ? opened.size() - 1 : static_cast<size_t>(index));
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = static_cast<uint8_t>(color.r * 255);
      rgba[i + 1] = static_cast<uint8_t>(color.g * 255);
      rgba[i + 2] = static_cast<uint8_t>(color.b * 255);
      rgba[i + 3] = 255;
    }
    o.texture->assign(width, height, rgba.data());
  }
  Opened& last() { return *opened.back(); }

  std::vector<platform::CameraDevice> list;
  std::vector<std::shared_ptr<Opened>> opened;

 private:
  class FakeTexture : public platform::CameraTexture {
   public:
    explicit FakeTexture(std::shared_ptr<Opened> s) : m_s(std::move(s)) {}
    ~FakeTexture() override {
      m_s->alive = false;
      m_s->playing = false;
    }
    void play() override {
      m_s->playing = true;
      ++m_s->plays;
    }
    void stop() override {
      m_s->playing = false;
      ++m_s->stops;
    }
    bool isPlaying() const override { return m_s->playing; }
    int width() const override { return m_s->texture->width(); }
    int height() const override { return m_s->texture->height(); }
    platform::TextureRef texture() const override { return m_s->texture; }
    std::string failure() const override { return m_s->failure; }

   private:
    std::shared_ptr<Opened> m_s;
  };
};

// Scripted input for the test set: permission answers go to the test's permissions.
class TestServiceScript : public platform::ServiceScript {
 public:
  explicit TestServiceScript(platform::DesktopPermissions& permissions)
      : m_permissions(permissions) {}
  void answerPermission(const std::string& permission, bool granted) override {
    m_permissions.setAnswer(permission, granted);
  }

 private:
  platform::DesktopPermissions& m_permissions;
};

// The test service set: an in-memory store, the simulated mixer, desktop permissions
// (answered once per frame, scriptable), the game's assets, a fixed clock, and recording
// share and gallery services, a fake camera; every other slot holds its null form. Tests drive the
// fakes directly. Keep it alive longer than the engine built on it.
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
        .camera(camera)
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
  FakeCameraService camera;
  TestServiceScript script{permissions};
  platform::ServiceSet set;
};

}  // namespace peekshot::test
