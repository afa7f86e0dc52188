/*
 * Holds the component members that need the full Object and Engine types, which the header only
 * declares.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace peekshot::engine {

Engine& Component::engine() const {
  return m_object->engine();
}

bool Component::isActiveAndEnabled() const {
  return m_enabled && m_object->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  // Until Engine::initialise has marked the object, only the flag changes and no hook runs from
  // here. A root object has no parent to switch it off, hence true.
  if (m_object->m_initialised)
    m_object->refreshLive(m_object->parent() ? m_object->parent()->activeInHierarchy() : true);
}

void Component::startRoutine(Routine routine) {
  if (!routine.done()) m_routines.push_back(std::move(routine));
}

void Routine::promise_type::unhandled_exception() {
  // A routine that throws ends; the frame goes on.
  wait = {};
}

}  // namespace peekshot::engine
