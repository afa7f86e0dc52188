#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/vec.h"
#include "engine/services/app_control.h"
#include "engine/services/services.h"

namespace peekshot::engine {

class EventSystem;
class Input;
class Physics;
class Renderer;

// A part of the engine that takes part in the frame at fixed points (input, contacts,
// drawing). The engine owns the systems it is given and calls them in Engine::step;
// they outlive every object, so components may use them until their last hook.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // Step 1, after the main-thread queue and the frame hooks.
  virtual void input() {}
  // Step 3.
  virtual void contacts() {}
  // Step 7, when drawing is on.
  virtual void render() {}
  // Step 9, when drawing is on: every system finishes its frame, then (after the hook set
  // by setBeforePresent) every system presents.
  virtual void finish() {}
  virtual void present() {}
};

// The engine: owns every object, runs the frame, and hands components their services.
class Engine {
 public:
  explicit Engine(const Services& services, uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One frame, in this order:
  //   1. the main-thread queue (work other threads handed over), the frame hooks of the
  //      services, then input: the frame's events are already fed; action maps fire
  //      their callbacks, then the UI turns pointer presses into clicks, focus and typing;
  //   2. start of components that have not started yet (those added during the last
  //      frame, or enabled since);
  //   3. trigger contacts, from the placements the last frame left;
  //   4. update of every active and enabled component, in creation order;
  //   5. routines waiting for the next frame, for a time or for a condition;
  //   6. scene loads and unloads (scene-loaded handlers run here), then removals;
  //   7. render;
  //   8. routines waiting for the end of the frame (they can read the finished frame);
  //   9. present.
  // Components created during a frame get their start in the next one.
  //
  // While the game is held (a full-screen ad of the operating system covers it), a frame
  // runs only step 1's queue and frame hooks, then 7, the end-of-frame hooks and 9: no
  // input reaches the game, nothing starts, updates, waits or loads. Game time stands
  // still; the frame counter goes on, so scripts and traces still count frames.
  void step();
  // Set from a frame hook; it takes effect from that frame on.
  void setHeld(bool held) { m_held = held; }
  bool held() const { return m_held; }

  Time& time() { return m_time; }
  const Time& time() const { return m_time; }
  Log& log() { return m_log; }
  Random& random() { return m_random; }
  ComponentRegistry& registry() { return m_registry; }
  SceneManager& scenes() { return *m_scenes; }
  RoutineScheduler& routines() { return m_routines; }
  // The systems a full engine has (engine/standard_engine.h gives them).
  Physics& physics() { return *m_physics; }
  Input& input() { return *m_input; }
  EventSystem& ui() { return *m_ui; }
  // Null when the run draws nothing.
  Renderer* renderer() { return m_renderer; }
  const Services& services() const { return m_services; }
  PreferenceStore& store() { return m_services.store(); }
  AudioBackend& audio() { return m_services.audio(); }
  Permissions& permissions() { return m_services.permissions(); }
  AssetStore& assets() { return m_services.assets(); }
  AppControl& app() { return m_services.app(); }
  MainThreadQueue& mainThread() { return m_services.mainThread(); }

  // The screen (the viewport) in pixels. The design area of 640 x 960 units is fitted to
  // its width and centred.
  struct Screen {
    int width = 640;
    int height = 960;
  };
  Screen screen() const { return m_screen; }
  void setScreen(Screen s) { m_screen = s; }
  // Screen pixels (origin bottom-left) to world / design units (origin at the centre).
  Vec2 screenToWorld(Vec2 pixel) const;
  Vec2 worldToScreen(Vec2 world) const;
  float pixelsPerUnit() const { return static_cast<float>(m_screen.width) / 640.f; }

  // Creates an empty object in `scene` (the active scene when null). The creation hooks
  // of its components run when `initialise` is called (the loaders do that once all
  // fields are set) or when a component is added to an initialised object.
  Object& createObject(std::string name, Scene* scene = nullptr);
  // Runs awake/onEnable for a freshly built tree.
  void initialise(Object& root);

  // Lookups among the loaded scenes and the objects kept alive across loads. Only
  // active objects are found, and none that are being removed.
  Object* find(std::string_view name) const;
  std::vector<Object*> findWithTag(std::string_view tag) const;
  bool anyWithTag(std::string_view tag) const;
  template <class T>
  T* findComponent() const {
    for (auto& o : m_objects)
      if (isFindable(*o))
        if (T* c = o->get<T>()) return c;
    return nullptr;
  }
  // The same for a kind that several types may be (an interface): the first findable
  // component that is a T or derives from one.
  template <class T>
  T* findComponentOfKind() const {
    for (auto& o : m_objects)
      if (isFindable(*o))
        for (auto& c : o->components())
          if (T* found = dynamic_cast<T*>(c.get())) return found;
    return nullptr;
  }
  // Every live object in creation order (including inactive ones).
  const std::vector<std::unique_ptr<Object>>& objects() const { return m_objects; }

  // Engine internals used by Object, SceneManager and the runner.
  void moveToScene(Object& object, Scene* scene);
  // Removes every object of an unloaded scene now (onDisable, onDestroy).
  void destroySceneObjects(Scene& scene);
  bool hasObjectsIn(const Scene& scene) const;
  void removePending();
  void requestQuit();
  bool quitRequested() const { return m_quit; }
  void setRenderEnabled(bool on) { m_renderEnabled = on; }

  // Runs the routines waiting for a frame, a time or a condition, or (with `endOfFrame`)
  // those waiting for the end of the frame.
  void runRoutines(bool endOfFrame);

  // Per-frame hooks of services that need one (audio clocks, permission answers).
  void addFrameHook(std::function<void()> hook) { m_frameHooks.push_back(std::move(hook)); }
  // Runs after the end-of-frame routines, before present: the runner reads screenshots
  // and writes the trace here.
  void addEndOfFrameHook(std::function<void()> hook) {
    m_endOfFrameHooks.push_back(std::move(hook));
  }
  // Runs last before a frame is presented, when the whole frame is drawn: a window holds
  // the frame here until its time comes, so frames reach the screen evenly spaced however
  // long each took to make.
  void setBeforePresent(std::function<void()> hook) { m_beforePresent = std::move(hook); }

 protected:
  // A full engine hands over its systems at construction; the engine owns them.
  void addSystem(std::unique_ptr<EngineSystem> system) { m_systems.push_back(std::move(system)); }
  void provide(Physics& physics, Input& input, EventSystem& ui, Renderer* renderer) {
    m_physics = &physics;
    m_input = &input;
    m_ui = &ui;
    m_renderer = renderer;
  }

 private:
  friend class Object;
  bool isFindable(const Object& o) const;
  void startPending();
  void updateAll();

  Services m_services;
  Time m_time;
  Log m_log;
  Random m_random;
  ComponentRegistry m_registry;
  RoutineScheduler m_routines;
  // Systems are destroyed after the objects (see ~Engine), in reverse order of adding.
  std::vector<std::unique_ptr<EngineSystem>> m_systems;
  Physics* m_physics = nullptr;
  Input* m_input = nullptr;
  EventSystem* m_ui = nullptr;
  Renderer* m_renderer = nullptr;
  std::unique_ptr<SceneManager> m_scenes;
  std::vector<std::unique_ptr<Object>> m_objects;
  std::vector<std::function<void()>> m_frameHooks;
  std::vector<std::function<void()>> m_endOfFrameHooks;
  std::function<void()> m_beforePresent;
  Screen m_screen;
  ObjectId m_nextId = 1;
  bool m_quit = false;
  bool m_renderEnabled = true;
  bool m_removalsPending = false;
  bool m_held = false;
  bool m_lastFrameHeld = false;
};

}  // namespace peekshot::engine
