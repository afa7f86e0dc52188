#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/vec.h"

namespace peekshot::platform {

class AssetStore;
class AudioBackend;
class EventSystem;
class Input;
class Permissions;
class Physics;
class PreferenceStore;
class RenderBackend;
class Renderer;
struct TemplateRef;

// What the app around the engine offers: quitting, the window.
class AppControl {
 public:
  virtual ~AppControl() = default;
  virtual void quit() = 0;
  virtual void toggleFullscreen() {}
};

// The services an engine runs on. Each is borrowed, not owned; tests and headless runs
// pass null or test services (a null renderer means no drawing at all).
struct EngineServices {
  PreferenceStore* store = nullptr;
  AudioBackend* audio = nullptr;
  Permissions* permissions = nullptr;
  AssetStore* assets = nullptr;
  RenderBackend* renderer = nullptr;
  AppControl* app = nullptr;
};

// The engine: owns every object, runs the frame, and hands components their services.
class Engine {
 public:
  explicit Engine(EngineServices services, uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One frame, in this order:
  //   1. input: the frame's events are already fed; action maps fire their callbacks,
  //      then the UI turns pointer presses into clicks, focus and typing;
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
  void step();

  Time& time() { return m_time; }
  const Time& time() const { return m_time; }
  Log& log() { return m_log; }
  Random& random() { return m_random; }
  ComponentRegistry& registry() { return m_registry; }
  SceneManager& scenes() { return *m_scenes; }
  Physics& physics() { return *m_physics; }
  Input& input() { return *m_input; }
  EventSystem& ui() { return *m_ui; }
  Renderer* renderer() { return m_renderer.get(); }
  PreferenceStore& store();
  AudioBackend& audio();
  Permissions& permissions();
  AssetStore& assets();
  AppControl* app() { return m_services.app; }
  const EngineServices& services() const { return m_services; }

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
  // A copy of a template as a new object tree, at the origin; under `parent` if given.
  Object& instantiate(const TemplateRef& templ, Object* parent = nullptr);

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

  // Runs the end-of-frame routines and nothing else (the runner calls it when it has
  // rendered by itself).
  void runRoutines(bool endOfFrame);

  // Per-frame hooks of services that need one (audio clocks, permission answers).
  void addFrameHook(std::function<void()> hook) { m_frameHooks.push_back(std::move(hook)); }
  // Runs after the end-of-frame routines, before present: the runner reads screenshots
  // and writes the trace here.
  void addEndOfFrameHook(std::function<void()> hook) {
    m_endOfFrameHooks.push_back(std::move(hook));
  }

 private:
  friend class Object;
  bool isFindable(const Object& o) const;
  void startPending();
  void updateAll();

  EngineServices m_services;
  Time m_time;
  Log m_log;
  Random m_random;
  ComponentRegistry m_registry;
  std::unique_ptr<SceneManager> m_scenes;
  std::unique_ptr<Physics> m_physics;
  std::unique_ptr<Input> m_input;
  std::unique_ptr<EventSystem> m_ui;
  std::unique_ptr<Renderer> m_renderer;
  std::vector<std::unique_ptr<Object>> m_objects;
  std::vector<std::function<void()>> m_frameHooks;
  std::vector<std::function<void()>> m_endOfFrameHooks;
  Screen m_screen;
  ObjectId m_nextId = 1;
  bool m_quit = false;
  bool m_renderEnabled = true;
  bool m_removalsPending = false;
};

}  // namespace peekshot::platform
