#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace peekshot::test {

// Scenes built by code, for engine tests that need no data files.
class FuncSceneSource : public engine::SceneSource {
 public:
  using Builder = std::function<void(engine::Engine&, engine::Scene&)>;
  void add(const std::string& name, Builder b) { m_builders[name] = std::move(b); }
  bool hasScene(const std::string& name) const override { return m_builders.count(name) != 0; }
  std::string buildScene(engine::Engine& engine, engine::Scene& scene) override {
    m_builders.at(scene.name())(engine, scene);
    return {};
  }

 private:
  std::map<std::string, Builder> m_builders;
};

}  // namespace peekshot::test
