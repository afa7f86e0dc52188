#pragma once

#include <cstdint>

#include "engine/core/engine.h"

namespace peekshot::engine {

class RenderBackend;

// The engine with all its systems: trigger contacts, input and action maps, the UI's
// pointer handling and, given a render backend, drawing. The runner, tests and
// benchmarks build this one; the core engine alone has no systems.
class StandardEngine : public Engine {
 public:
  // Without a backend nothing is drawn (renderer() is null).
  explicit StandardEngine(const Services& services, uint64_t seed = 1,
                          RenderBackend* backend = nullptr);
};

}  // namespace peekshot::engine
