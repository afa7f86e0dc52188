#pragma once

namespace peekshot::engine {
class ComponentRegistry;
}  // namespace peekshot::engine

namespace peekshot::game {

// Registers every component of the game, subsystem by subsystem.
void registerGameComponents(engine::ComponentRegistry& registry);

}  // namespace peekshot::game
