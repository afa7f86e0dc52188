#pragma once

#include <stdexcept>

#include "engine/core/engine.h"

namespace peekshot::test {

// The first component of type T on any object, hidden ones included: panels that start
// hidden hold components the engine's own lookups (active objects only) skip.
template <class T>
T& anyComponent(const engine::Engine& engine) {
  for (auto& o : engine.objects())
    if (T* c = o->template get<T>()) return *c;
  throw std::runtime_error("no such component in the scene");
}

}  // namespace peekshot::test
