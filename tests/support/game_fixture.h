#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/simulated_audio_backend.h"
#include "engine/data/asset_store.h"
#include "engine/engine_components.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "support/func_scene_source.h"
#include "support/test_services.h"

namespace peekshot::test {

// A clip of a given length that needs no file.
class FakeClip : public engine::AudioClip {
 public:
  explicit FakeClip(double seconds, std::string name = "fake") {
    m_duration = seconds;
    m_source = std::move(name);
  }
};

// An engine with every component registered, an in-memory store, a simulated mixer,
// desktop permissions and the game's assets; scenes are built by code.
class GameFixture : public ::testing::Test {
 protected:
  GameFixture() : GameFixture(engine::WorkerPool::kInline, nullptr) {}
  // With worker threads (the default runs jobs inline) and a codec of the test's own.
  GameFixture(unsigned workerThreads, const engine::ImageCodec* codec)
      : services(PEEKSHOT_SOURCE_ASSETS, workerThreads, codec) {
    engine::registerEngineComponents(engine.registry());
    game::registerGameComponents(engine.registry());
    engine.scenes().setSource(&scenes);
    engine.log().setEcho(false);
  }
  // Loads a scene as the only one and starts its components.
  void open(const std::string& name) {
    engine.scenes().load(name, engine::LoadMode::Single);
    engine.scenes().process();
  }
  std::vector<std::string> loadedNames() {
    std::vector<std::string> out;
    for (auto* s : engine.scenes().loaded()) out.push_back(s->name());
    return out;
  }
  void steps(int n) {
    for (int i = 0; i < n; ++i) engine.step();
  }
  static std::shared_ptr<FakeClip> clip(double seconds) {
    return std::make_shared<FakeClip>(seconds);
  }

  TestServices services;
  engine::MemoryPreferenceStore& store = services.store;
  os::HeadlessAudioBackend& audio = services.audio;
  engine::DesktopPermissions& permissions = services.permissions;
  engine::AssetStore& assets = services.assets;
  engine::StandardEngine engine{services};
  FuncSceneSource scenes;
};

}  // namespace peekshot::test
