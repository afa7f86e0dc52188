#include "game/game_components.h"
#include "platform/app/runner.h"
#include "platform/core/component_registry.h"
#include "platform/ui/platform_components.h"

int main(int argc, char** argv) {
  return peekshot::platform::runMain(argc, argv,
                                     [](peekshot::platform::ComponentRegistry& registry) {
                                       peekshot::platform::registerPlatformComponents(registry);
                                       peekshot::game::registerGameComponents(registry);
                                     });
}
