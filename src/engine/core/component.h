#pragma once

#include <vector>

#include "engine/core/routine.h"

namespace peekshot::engine {

class Object;
class Engine;
struct ComponentType;

// A piece of behaviour attached to an object. The engine calls the hooks below; the
// frame order they run in is written down once, in Engine::step.
class Component {
 public:
  virtual ~Component() = default;
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object& object() const { return *m_object; }
  Engine& engine() const;

  bool enabled() const { return m_enabled; }
  // Switching a component off calls onDisable (and stops its update); on again, onEnable.
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Once, when the object is first active after it was created; all fields loaded from
  // scene or template data are already set, and every object of the scene exists.
  virtual void awake() {}
  // Each time the component becomes active and enabled (after awake the first time).
  virtual void onEnable() {}
  // Once, at the start of the first frame in which the component is active and enabled,
  // before its first update.
  virtual void start() {}
  // Once per frame while active and enabled.
  virtual void update() {}
  // When the component stops being active and enabled, and before onDestroy.
  virtual void onDisable() {}
  // When a trigger box of this object starts to overlap a trigger box of `other`.
  virtual void onTriggerEnter2D(Object& other) { (void)other; }
  // Once, when the object is removed (at the end of the frame it was destroyed in).
  virtual void onDestroy() {}

  // Runs the routine up to its first wait; the engine resumes it from then on. The
  // routine belongs to this component and ends with it.
  void startRoutine(Routine routine);
  void stopRoutines() { m_routines.clear(); }
  std::vector<Routine>& routines() { return m_routines; }

  // The registered type (name and field table), or null for an unregistered helper.
  const ComponentType* type() const { return m_type; }

 private:
  friend class Object;
  friend class Engine;
  friend class ComponentRegistry;
  Object* m_object = nullptr;
  const ComponentType* m_type = nullptr;
  bool m_enabled = true;
  bool m_awoken = false;
  bool m_started = false;
  bool m_live = false;  // onEnable has run and onDisable has not
  std::vector<Routine> m_routines;
};

}  // namespace peekshot::engine
