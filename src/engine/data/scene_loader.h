#pragma once

#include <string>

#include "engine/core/scene.h"

namespace peekshot::engine {

class AssetStore;
class Engine;

// Builds scenes from assets/scenes/NAME.json (the format is in docs/scene-format.md).
class SceneLoader : public SceneSource {
 public:
  explicit SceneLoader(AssetStore& assets) : m_assets(assets) {}

  bool hasScene(const std::string& name) const override;
  // Creates every object of the file in `scene` with its components and field values,
  // resolves references, then runs the creation hooks of each root object. On an error
  // nothing of the scene is left (what was built is removed at the end of the frame, and
  // none of it has run) and the text names the file, the object and the field.
  std::string buildScene(Engine& engine, Scene& scene) override;

  // Builds the scene apart from the engine, only to find errors: nothing is created and
  // no hook runs. The templates it names are checked too. Empty when the scene loads.
  static std::string check(Engine& engine, AssetStore& assets, const std::string& name);

 private:
  AssetStore& m_assets;
};

}  // namespace peekshot::engine
