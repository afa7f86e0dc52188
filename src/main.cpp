#include <memory>

#include "game/demo_pilot.h"
#include "game/game_components.h"
#include "platform/app/runner.h"
#include "platform/core/engine.h"
#include "platform/runtime/platform_components.h"

int main(int argc, char** argv) {
  using namespace peekshot;
  return platform::runMain(argc, argv,
                           [](platform::Engine& engine, const platform::RunOptions& options) {
                             platform::registerPlatformComponents(engine.registry());
                             game::registerGameComponents(engine.registry());
                             if (options.demo) {
                               // The pilot feeds each frame's input from the frame hook, before the
                               // engine reads it.
                               auto pilot = std::make_shared<game::DemoPilot>(engine);
                               engine.addFrameHook([pilot] { pilot->drive(); });
                             }
                           });
}
