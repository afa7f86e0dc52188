/*
 * Starts the program: sets up how large frees are handled, then hands the arguments to the runner
 * with a setup callback. The callback registers engine and game components and, in a demo run,
 * hooks in a pilot.
 */
#include <memory>

#include "app/runner.h"
#include "engine/core/engine.h"
#include "engine/engine_components.h"
#include "game/game_components.h"
#include "game/pilot/demo_pilot.h"
#include "os/memory/large_frees.h"

int main(int argc, char** argv) {
  using namespace peekshot;
  os::returnLargeFreesToTheSystem();
  return app::runMain(argc, argv, [](engine::Engine& engine, const app::RunOptions& options) {
    engine::registerEngineComponents(engine.registry());
    game::registerGameComponents(engine.registry());
    if (options.demo) {
      // The pilot feeds each frame's input from the frame hook, before the
      // engine reads it.
      auto pilot = std::make_shared<game::DemoPilot>(engine, options.pilot == "human"
                                                                 ? game::PilotProfile::human()
                                                                 : game::PilotProfile::sharp());
      // Capturing the shared pointer by value keeps the pilot alive after this callback returns.
      engine.addFrameHook([pilot] { pilot->drive(); });
    }
  });
}
