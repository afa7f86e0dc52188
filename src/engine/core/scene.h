#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace peekshot::engine {

class Engine;
class Object;
class SceneManager;

enum class LoadMode { Single, Additive };

class Scene {
 public:
  Scene(SceneManager& manager, std::string name, int handle)
      : m_manager(&manager), m_name(std::move(name)), m_handle(handle) {}
  const std::string& name() const { return m_name; }
  int handle() const { return m_handle; }
  bool isLoaded() const { return m_loaded; }
  SceneManager& manager() const { return *m_manager; }

 private:
  friend class SceneManager;
  SceneManager* m_manager;
  std::string m_name;
  int m_handle;
  bool m_loaded = false;
};

// Builds a scene's objects from its data. The data layer provides it.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual bool hasScene(const std::string& name) const = 0;
  // Creates every object of the scene in `scene`. Returns an error text, empty on success.
  virtual std::string buildScene(Engine& engine, Scene& scene) = 0;
};

}  // namespace peekshot::engine
