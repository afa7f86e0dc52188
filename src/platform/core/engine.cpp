/*
 * Advances the game one frame at a time and owns the list of objects that the frame's passes walk.
 * The passes go through that list by index, in creation order, because the callbacks they make may
 * add objects and move its storage. Destruction is deferred: an object is first flagged, and
 * removePending() later runs its callbacks and frees it. Lookups therefore have to skip flagged
 * objects that are still listed.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/audio/audio_backend.h"
#include "platform/data/template.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/ui/event_system.h"

namespace peekshot::platform {

Engine::Engine(EngineServices services, uint64_t seed)
    : m_services(services),
      m_random(seed),
      m_scenes(std::make_unique<SceneManager>(*this)),
      m_physics(std::make_unique<Physics>(*this)),
      m_input(std::make_unique<Input>()),
      m_ui(std::make_unique<EventSystem>(*this)) {
  if (services.renderer) m_renderer = std::make_unique<Renderer>(*this, *services.renderer);
}

Engine::~Engine() {
  // Remove everything while the services are still there: onDestroy may use them.
  for (auto& o : m_objects) o->m_pendingDestroy = true;
  removePending();
}

// This and the three accessors below dereference without a check, so call them only in runs that
// were given that service.
PreferenceStore& Engine::store() {
  return *m_services.store;
}
AudioBackend& Engine::audio() {
  return *m_services.audio;
}
Permissions& Engine::permissions() {
  return *m_services.permissions;
}
AssetStore& Engine::assets() {
  return *m_services.assets;
}

void Engine::step() {
  // The first frame does not move the clock: counting from 0 with a step of 0.02, frames 1, 2 and
  // 3 see 0, 0.02 and 0.04. Audio skips frame 1 too, which keeps both in step.
  if (m_time.frame > 0) m_time.time += m_time.deltaTime;
  ++m_time.frame;

  // 1. Input (and the services' clocks).
  if (m_services.audio && m_time.frame > 1) m_services.audio->advance(m_time.deltaTime);
  for (auto& hook : m_frameHooks) hook();
  m_input->endFeed();
  m_ui->process();
  // 2. Start.
  startPending();
  // 3. Trigger contacts from the placements the last frame left.
  m_physics->step();
  // 4. Update.
  updateAll();
  // 5. Routines waiting for a frame, a time or a condition.
  runRoutines(false);
  // 6. Scene loads and unloads, then removals.
  m_scenes->process();
  removePending();
  m_scenes->collect();
  // 7. Render.
  if (m_renderer && m_renderEnabled) m_renderer->render();
  // 8. End-of-frame routines: the finished frame can be read back.
  runRoutines(true);
  for (auto& hook : m_endOfFrameHooks) hook();
  // 9. Present.
  if (m_renderer && m_renderEnabled) m_renderer->present();
}

// The object count is fixed before the loop, so objects created by a start() wait for the next
// frame. The component count is read again each turn, so one appended to the object being visited
// can still start in this pass.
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
      // A component enabled after the start pass is live but not started, and gets no update
      // before its start().
      if (c->m_live && c->m_started) c->update();
    }
  }
}

void Engine::runRoutines(bool endOfFrame) {
  using Kind = RoutineWait::Kind;
  size_t count = m_objects.size();
  for (size_t i = 0; i < count; ++i) {
    Object& o = *m_objects[i];
    if (!o.activeInHierarchy()) continue;  // routines of hidden objects hold
    for (size_t j = 0; j < o.m_components.size(); ++j) {
      Component* c = o.m_components[j].get();
      auto& routines = c->m_routines;
      for (size_t k = 0; k < routines.size(); ++k) {
        Routine& r = routines[k];
        if (r.done()) continue;
        RoutineWait& w = r.wait();
        // A wait met for the first time is armed here; the ordinary pass cannot find it ready
        // until a later frame, even for zero seconds or a condition already true.
        if (!w.armed) {
          w.armed = true;
          w.sinceFrame = m_time.frame;
          w.resumeAt = m_time.time + w.seconds;
        }
        bool ready = false;
        if (endOfFrame) {
          ready = w.kind == Kind::EndOfFrame;
        } else if (w.sinceFrame < m_time.frame) {
          switch (w.kind) {
            case Kind::NextFrame:
              ready = true;
              break;
            case Kind::Seconds:
              // Armed at time 2 for 0.5 seconds, a wait resumes in the first frame whose time
              // reaches 2.5; the tolerance covers summed steps that land a hair short.
              ready = m_time.time + 1e-9 >= w.resumeAt;
              break;
            case Kind::Until:
              ready = !w.until || w.until();
              break;
            default:
              break;
          }
        }
        if (!ready) continue;
        // Resuming may start more routines on this component: hold the handle by index.
        routines[k].resume();
        // The new wait is armed at once, so it counts from this frame. Otherwise a routine resumed
        // in the end-of-frame pass would be armed only in the next frame, and a NextFrame wait
        // would take two.
        if (!routines[k].done()) {
          RoutineWait& nw = routines[k].wait();
          nw.armed = true;
          nw.sinceFrame = m_time.frame;
          nw.resumeAt = m_time.time + nw.seconds;
        }
      }
      std::erase_if(routines, [](const Routine& r) { return r.done(); });
    }
  }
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

Object& Engine::instantiate(const TemplateRef& templ, Object* parent) {
  Scene* scene = parent ? parent->scene() : nullptr;
  // A null template still yields an initialised, empty object, so the caller gets a valid
  // reference.
  if (!templ) {
    Object& empty = createObject("(no template)", scene);
    if (parent) empty.setParent(parent, false);
    initialise(empty);
    return empty;
  }
  return instantiateTemplate(*this, *templ.data, scene, parent);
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

// When several objects share the name, the one created first wins.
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

// Each round sweeps the doomed objects three times: disable all, destroy all, then unlink and
// free. An onDestroy can therefore still reach other objects of its round, all of them already
// disabled. The flag is cleared first, so a removal requested by a callback brings another round.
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
    // An object flagged by a callback during this round is not in `doomed` and still has its
    // m_life, so it stays listed until its own callbacks have run.
    std::erase_if(m_objects, [](const std::unique_ptr<Object>& o) {
      return o->m_pendingDestroy && !o->m_life;
    });
  }
}

void Engine::requestQuit() {
  m_quit = true;
  if (m_services.app) m_services.app->quit();
}

// On a 1280 x 1920 screen a unit is 2 pixels, so the top-right corner (1280, 1920) maps to (320,
// 480). The width must not be zero, as it sets the divisor.
Vec2 Engine::screenToWorld(Vec2 p) const {
  float ppu = pixelsPerUnit();
  return {(p.x - m_screen.width * 0.5f) / ppu, (p.y - m_screen.height * 0.5f) / ppu};
}

Vec2 Engine::worldToScreen(Vec2 w) const {
  float ppu = pixelsPerUnit();
  return {w.x * ppu + m_screen.width * 0.5f, w.y * ppu + m_screen.height * 0.5f};
}

}  // namespace peekshot::platform
