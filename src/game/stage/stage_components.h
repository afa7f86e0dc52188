#pragma once

namespace peekshot::engine {
class ComponentRegistry;
}  // namespace peekshot::engine

namespace peekshot::game {

// The stage loop, every actor of a play scene, and the title character.
void registerStageComponents(engine::ComponentRegistry& registry);

}  // namespace peekshot::game
