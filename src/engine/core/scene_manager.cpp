/*
 * Scene changes are queued by load() and unload() and take effect only in process(), which drains
 * the queue from the front through loadNow() and unloadNow(). Unloading takes a scene off the
 * loaded list at once, but its Scene stays owned by the manager until collect() finds no objects
 * left in it.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace peekshot::engine {

SceneManager::SceneManager(Engine& engine)
    : m_engine(engine), m_persistent(std::make_unique<Scene>(*this, "DontDestroyOnLoad", 0)) {
  m_persistent->m_loaded = true;
}

SceneManager::~SceneManager() = default;

Scene* SceneManager::find(const std::string& name) const {
  for (Scene* s : m_loaded)
    if (s->name() == name) return s;
  return nullptr;
}

void SceneManager::load(const std::string& name, LoadMode mode) {
  // A load already queued under this name absorbs the new one, whatever the mode of either.
  for (auto& r : m_requests)
    if (!r.unload && r.name == name) return;
  if (mode == LoadMode::Additive && find(name)) return;
  m_requests.push_back({name, mode, nullptr});
}

void SceneManager::unload(Scene& scene) {
  for (auto& r : m_requests)
    if (r.unload == &scene) return;
  m_requests.push_back({"", LoadMode::Additive, &scene});
}

void SceneManager::keepAlive(Object& object) {
  Object* root = &object;
  while (root->parent()) root = root->parent();
  // The whole tree moves, from its topmost parent down, so no parent and child end up in different
  // scenes.
  std::vector<Object*> stack{root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    m_engine.moveToScene(*o, m_persistent.get());
    for (Object* c : o->children()) stack.push_back(c);
  }
}

void SceneManager::process() {
  // Handlers may queue more requests; they are carried out in the same step.
  while (!m_requests.empty()) {
    Request r = std::move(m_requests.front());
    m_requests.pop_front();
    if (r.unload) {
      unloadNow(*r.unload);
    } else {
      loadNow(r.name, r.mode);
    }
  }
}

void SceneManager::loadNow(const std::string& name, LoadMode mode) {
  // Checked before anything is unloaded, so a single load of an unknown name leaves the current
  // scenes in place.
  if (!m_source || !m_source->hasScene(name)) {
    m_engine.log().line("Scene '" + name +
                        "' couldn't be loaded because it is not in the game's scenes");
    return;
  }
  if (mode == LoadMode::Single) {
    // Iterates a copy, because unloadNow() erases from m_loaded.
    auto all = m_loaded;
    for (Scene* s : all) unloadNow(*s);
  } else if (find(name)) {
    return;
  }
  auto scene = std::make_unique<Scene>(*this, name, m_nextHandle++);
  Scene* raw = scene.get();
  m_scenes.push_back(std::move(scene));
  raw->m_loaded = true;
  m_loaded.push_back(raw);
  std::string error = m_source->buildScene(m_engine, *raw);
  if (!error.empty()) m_engine.log().line(error);
  // A copy: registrations made by the handlers count from the next load on.
  auto handlers = m_handlers;
  for (auto& h : handlers)
    if (raw->m_loaded) h(*raw, mode);
}

void SceneManager::unloadNow(Scene& scene) {
  // The scene may be gone already: with a single load queued ahead of an unload of the current
  // scene, the load removes it first.
  if (!scene.m_loaded) return;
  scene.m_loaded = false;
  m_loaded.erase(std::remove(m_loaded.begin(), m_loaded.end(), &scene), m_loaded.end());
  m_engine.destroySceneObjects(scene);
}

void SceneManager::collect() {
  std::erase_if(m_scenes, [this](const std::unique_ptr<Scene>& s) {
    return !s->m_loaded && !m_engine.hasObjectsIn(*s);
  });
}

}  // namespace peekshot::engine
