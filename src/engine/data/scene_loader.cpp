#include "engine/data/scene_loader.h"

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/data/tree_builder.h"

namespace peekshot::engine {

bool SceneLoader::hasScene(const std::string& name) const {
  return m_assets.hasScene(name);
}

std::string SceneLoader::buildScene(Engine& engine, Scene& scene) {
  std::string error;
  auto data = m_assets.sceneData(scene.name(), &error);
  if (!data) return error;
  // Decoded together, before the build asks for them one by one.
  m_assets.prefetchImages(*data);
  TreeBuilder builder(engine, &m_assets, "scenes/" + scene.name() + ".json",
                      TreeBuilder::Kind::Scene, TreeBuilder::Mode::Create, &scene);
  try {
    builder.build(*data, scene.name());
  } catch (const LoadError& e) {
    builder.discard();
    return e.what();
  }
  builder.finish();
  // The other scenes' pictures, while this one plays: their loads then find them ready.
  m_assets.decodeAllInBackground();
  return {};
}

std::string SceneLoader::check(Engine& engine, AssetStore& assets, const std::string& name) {
  std::string error;
  auto data = assets.sceneData(name, &error);
  if (!data) return error;
  // The run's first scene is checked before it loads: the check decodes its pictures.
  assets.prefetchImages(*data);
  TreeBuilder builder(engine, &assets, "scenes/" + name + ".json", TreeBuilder::Kind::Scene,
                      TreeBuilder::Mode::Check);
  try {
    builder.build(*data, name);
  } catch (const LoadError& e) {
    return e.what();
  }
  return {};
}

}  // namespace peekshot::engine
