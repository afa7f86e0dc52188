#include "engine/core/engine.h"

#include <algorithm>

#include "engine/core/main_thread_queue.h"

namespace peekshot::engine {

Engine::Engine(const Services& services, uint64_t seed)
    : m_services(services), m_random(seed), m_scenes(std::make_unique<SceneManager>(*this)) {}

Engine::~Engine() {
  // Remove everything while the services and systems are still there: onDestroy may use
  // them. The systems go after, newest first.
  for (auto& o : m_objects) o->m_pendingDestroy = true;
  m_removalsPending = true;
  removePending();
  m_scenes.reset();
  while (!m_systems.empty()) m_systems.pop_back();
}

void Engine::step() {
  // A held frame took no game time.
  if (m_time.frame > 0 && !m_lastFrameHeld) m_time.time += m_time.deltaTime;
  ++m_time.frame;

  // 1. Work handed over by other threads, the services' clocks, then input.
  m_services.mainThread().drain();
  for (auto& hook : m_frameHooks) hook();
  m_lastFrameHeld = m_held;
  if (!m_held) {
    for (auto& system : m_systems) system->input();
    // 2. Start.
    startPending();
    // 3. Trigger contacts from the placements the last frame left.
    for (auto& system : m_systems) system->contacts();
    // 4. Update.
    updateAll();
    // 5. Routines waiting for a frame, a time or a condition.
    runRoutines(false);
    // 6. Scene loads and unloads, then removals.
    m_scenes->process();
    removePending();
    m_scenes->collect();
  }
  // 7. Render.
  if (m_renderEnabled)
    for (auto& system : m_systems) system->render();
  // 8. End-of-frame routines: the finished frame can be read back.
  if (!m_held) runRoutines(true);
  for (auto& hook : m_endOfFrameHooks) hook();
  // 9. Present.
  if (m_renderEnabled) {
    // The frame is finished before the wait for its time, so that it reaches the screen on
    // time however much there was to draw.
    for (auto& system : m_systems) system->finish();
    if (m_beforePresent) m_beforePresent();
    for (auto& system : m_systems) system->present();
  }
}

void Engine::startPending() {
  size_t count = m_objects.size();
  for (size_t i = 0; i < count; ++i) {
    Object& o = *m_objects[i];
    if (!o.activeInHierarchy()) continue;
    for (size_t j = 0; j < o.m_components.size(); ++j) {
      Component* c = o.m_components[j].get();
      if (c->m_live && !c->m_started) {
        c->m_started = true;
        c->start();
      }
    }
  }
}

void Engine::updateAll() {
  size_t count = m_objects.size();
  for (size_t i = 0; i < count; ++i) {
    Object& o = *m_objects[i];
    for (size_t j = 0; j < o.m_components.size(); ++j) {
      Component* c = o.m_components[j].get();
      if (c->m_live && c->m_started) c->update();
    }
  }
}

void Engine::runRoutines(bool endOfFrame) {
  m_routines.run(m_objects, m_time, endOfFrame);
}

Object& Engine::createObject(std::string name, Scene* scene) {
  if (!scene) scene = m_scenes->active();
  if (!scene) scene = &m_scenes->persistent();
  auto o = std::make_unique<Object>(*this, m_nextId++, std::move(name));
  o->m_scene = scene;
  Object& ref = *o;
  m_objects.push_back(std::move(o));
  return ref;
}

void Engine::initialise(Object& root) {
  std::vector<Object*> stack{&root};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->m_initialised = true;
    for (Object* c : o->m_children) stack.push_back(c);
  }
  root.refreshLive(root.m_parent ? root.m_parent->activeInHierarchy() : true);
}

void Engine::moveToScene(Object& object, Scene* scene) {
  std::vector<Object*> stack{&object};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->m_scene = scene;
    for (Object* c : o->m_children) stack.push_back(c);
  }
}

bool Engine::isFindable(const Object& o) const {
  return !o.m_pendingDestroy && o.m_scene && o.m_scene->isLoaded() && o.activeInHierarchy();
}

Object* Engine::find(std::string_view name) const {
  for (auto& o : m_objects)
    if (o->m_name == name && isFindable(*o)) return o.get();
  return nullptr;
}

std::vector<Object*> Engine::findWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  for (auto& o : m_objects)
    if (o->m_tag == tag && isFindable(*o)) out.push_back(o.get());
  return out;
}

bool Engine::anyWithTag(std::string_view tag) const {
  for (auto& o : m_objects)
    if (o->m_tag == tag && isFindable(*o)) return true;
  return false;
}

void Engine::destroySceneObjects(Scene& scene) {
  for (auto& o : m_objects)
    if (o->m_scene == &scene) o->m_pendingDestroy = true;
  m_removalsPending = true;
  removePending();
}

bool Engine::hasObjectsIn(const Scene& scene) const {
  for (auto& o : m_objects)
    if (o->m_scene == &scene) return true;
  return false;
}

void Engine::removePending() {
  // onDestroy may destroy more objects; repeat until nothing is left to remove.
  while (m_removalsPending) {
    m_removalsPending = false;
    std::vector<Object*> doomed;
    for (auto& o : m_objects)
      if (o->m_pendingDestroy) doomed.push_back(o.get());
    for (Object* o : doomed)
      for (size_t j = 0; j < o->m_components.size(); ++j) {
        Component* c = o->m_components[j].get();
        if (c->m_live) {
          c->m_live = false;
          c->onDisable();
        }
      }
    for (Object* o : doomed)
      for (size_t j = 0; j < o->m_components.size(); ++j) {
        Component* c = o->m_components[j].get();
        if (c->m_awoken) c->onDestroy();
      }
    for (Object* o : doomed) {
      if (o->m_parent && !o->m_parent->m_pendingDestroy) {
        auto& siblings = o->m_parent->m_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
      }
      o->m_life.reset();
    }
    std::erase_if(m_objects, [](const std::unique_ptr<Object>& o) {
      return o->m_pendingDestroy && !o->m_life;
    });
  }
}

void Engine::requestQuit() {
  m_quit = true;
  m_services.app().quit();
}

Vec2 Engine::screenToWorld(Vec2 p) const {
  float ppu = pixelsPerUnit();
  return {(p.x - m_screen.width * 0.5f) / ppu, (p.y - m_screen.height * 0.5f) / ppu};
}

Vec2 Engine::worldToScreen(Vec2 w) const {
  float ppu = pixelsPerUnit();
  return {w.x * ppu + m_screen.width * 0.5f, w.y * ppu + m_screen.height * 0.5f};
}

}  // namespace peekshot::engine
