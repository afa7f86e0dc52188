#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace peekshot::engine {

class Engine;
class Object;

// Loads and unloads scenes. Requests are queued and carried out at the scene step of the
// frame, in the order they were made.
class SceneManager {
 public:
  using LoadedHandler = std::function<void(Scene& loaded, LoadMode mode)>;

  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void setSource(SceneSource* source) { m_source = source; }
  SceneSource* source() const { return m_source; }

  // Queues a load. An additive load of a scene that is already loaded or queued is
  // ignored, so the flow can never end up with two copies of a scene; a single load
  // replaces every loaded scene (objects kept alive across loads stay).
  void load(const std::string& name, LoadMode mode);
  // Queues the removal of a loaded scene with all its objects.
  void unload(Scene& scene);
  // Handlers accumulate: each registration runs once per scene load, in order.
  void addLoadedHandler(LoadedHandler handler) { m_handlers.push_back(std::move(handler)); }
  size_t loadedHandlerCount() const { return m_handlers.size(); }

  // Loaded scenes in load order; the active scene is the first.
  const std::vector<Scene*>& loaded() const { return m_loaded; }
  Scene* active() const { return m_loaded.empty() ? nullptr : m_loaded.front(); }
  Scene* find(const std::string& name) const;
  bool pending() const { return !m_requests.empty(); }

  // The home of objects kept alive across loads; it is never in `loaded()`.
  Scene& persistent() { return *m_persistent; }
  void keepAlive(Object& object);

  // Carries out the queued requests (called by the engine once per frame, and by the
  // runner for the first scene).
  void process();
  // Frees scenes whose objects are all gone (called after removals).
  void collect();

 private:
  struct Request {
    std::string name;
    LoadMode mode;
    Scene* unload = nullptr;
  };
  void loadNow(const std::string& name, LoadMode mode);
  void unloadNow(Scene& scene);

  Engine& m_engine;
  SceneSource* m_source = nullptr;
  std::deque<Request> m_requests;
  std::vector<LoadedHandler> m_handlers;
  std::vector<std::unique_ptr<Scene>> m_scenes;  // loaded and unloading
  std::vector<Scene*> m_loaded;
  std::unique_ptr<Scene> m_persistent;
  int m_nextHandle = 1;
};

}  // namespace peekshot::engine
