#include "platform/data/scene_loader.h"

#include "platform/core/engine.h"
#include "platform/data/asset_store.h"
#include "platform/data/tree_builder.h"

namespace peekshot::platform {

bool SceneLoader::hasScene(const std::string& name) const {
  return m_assets.hasScene(name);
}

std::string SceneLoader::buildScene(Engine& engine, Scene& scene) {
  // The scene being swapped out is still loaded here, so only the pictures of scenes that
  // are gone are let go: a long run holds those of the scenes it shows, not of all it saw.
  m_assets.releaseUnused();
  std::string error;
  auto data = m_assets.sceneData(scene.name(), &error);
  if (!data) return error;
  TreeBuilder builder(engine, &m_assets, "scenes/" + scene.name() + ".json",
                      TreeBuilder::Kind::Scene, TreeBuilder::Mode::Create, &scene);
  try {
    builder.build(*data, scene.name());
  } catch (const LoadError& e) {
    builder.discard();
    return e.what();
  }
  builder.finish();
  return {};
}

std::string SceneLoader::check(Engine& engine, AssetStore& assets, const std::string& name) {
  std::string error;
  auto data = assets.sceneData(name, &error);
  if (!data) return error;
  TreeBuilder builder(engine, &assets, "scenes/" + name + ".json", TreeBuilder::Kind::Scene,
                      TreeBuilder::Mode::Check);
  try {
    builder.build(*data, name);
  } catch (const LoadError& e) {
    return e.what();
  }
  return {};
}

}  // namespace peekshot::platform
