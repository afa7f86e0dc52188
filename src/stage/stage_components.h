#pragma once

namespace peekshot::platform {
class ComponentRegistry;
}

namespace peekshot::game {

// The stage loop, every actor of a play scene, and the title character.
void registerStageComponents(platform::ComponentRegistry& registry);

}  // namespace peekshot::game
