#pragma once

namespace peekshot::platform {
class ComponentRegistry;
}

namespace peekshot::game {

// Registers every component of the game, subsystem by subsystem.
void registerGameComponents(platform::ComponentRegistry& registry);

}  // namespace peekshot::game
