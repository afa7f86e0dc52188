#include <memory>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/engine_components.h"
#include "game/game_components.h"
#include "game/pilot/demo_pilot.h"

int main(int argc, char** argv) {
  using namespace peekshot;
#if defined(__GLIBC__)
  // Buffers of a megabyte and more (a photo slot's text and bytes, a decode's rows) come
  // from the system and go back to it when freed. Left to tune itself, the allocator keeps
  // such frees in the arena of whichever worker thread made them: a photo list's worth in
  // each arena.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
  return app::runMain(argc, argv, [](engine::Engine& engine, const app::RunOptions& options) {
    engine::registerEngineComponents(engine.registry());
    game::registerGameComponents(engine.registry());
    if (options.demo) {
      // The pilot feeds each frame's input from the frame hook, before the
      // engine reads it.
      auto pilot = std::make_shared<game::DemoPilot>(engine, options.pilot == "human"
                                                                 ? game::PilotProfile::human()
                                                                 : game::PilotProfile::sharp());
      engine.addFrameHook([pilot] { pilot->drive(); });
    }
  });
}
