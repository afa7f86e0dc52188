// Every scene and template of the game builds against the real component registry: an
// unknown type, field or reference in the game's data fails here, not in a play session.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/data/scene_loader.h"
#include "engine/data/template_data.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "os/audio/track_lengths.h"

#include "engine/engine_components.h"
#include "support/test_codec.h"

namespace peekshot::engine {
namespace {

namespace fs = std::filesystem;

// Gives bare names, so scenes/Stage1.json becomes "Stage1". Passing ec makes a folder that can't
// be opened an empty list instead of an exception. Directory order is unspecified, so nothing may
// depend on it.
std::vector<std::string> namesIn(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(PEEKSHOT_SOURCE_ASSETS) / folder, ec))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  return names;
}

TEST(AllScenesLoadTest, EverySceneAndTemplateBuilds) {
  std::vector<std::string> scenes = namesIn("scenes");
  std::vector<std::string> templates = namesIn("templates");
  if (scenes.empty() && templates.empty()) GTEST_SKIP() << "no scenes or templates yet";

  // Locals are destroyed in reverse order, so the engine goes first and the backend, assets and
  // store it was given outlive it. Keep them declared above it.
  os::HeadlessAudioBackend audio;
  AssetStore assets(PEEKSHOT_SOURCE_ASSETS, &audio, &test::codec());
  MemoryPreferenceStore store;
  ServiceSet services;
  StandardEngine engine(services.store(store).audio(audio).assets(assets));
  registerEngineComponents(engine.registry());
  game::registerGameComponents(engine.registry());

  // An empty string means the scene passed; anything else is the message shown. EXPECT lets the
  // loop go on, so one run reports every broken scene.
  for (const std::string& name : scenes) EXPECT_EQ(SceneLoader::check(engine, assets, name), "");
  for (const std::string& name : templates) {
    std::string error;
    auto data = assets.templ(name, &error);
    // ASSERT, because data is dereferenced next.
    ASSERT_NE(data, nullptr) << error;
    EXPECT_EQ(checkTemplate(engine, assets, *data), "");
  }
  // The checks must leave no objects behind in the engine.
  EXPECT_TRUE(engine.objects().empty());
}

}  // namespace
}  // namespace peekshot::engine
