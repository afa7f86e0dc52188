#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/services/translator.h"

namespace peekshot::engine {
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

// Shared by the gallery save and the share: how they wait for a capture file, and how they
// tell the player what came of it.
namespace capture {

// How often a routine looks for the capture file, and how long it waits for it at most
// (a full disk or a folder it may not write leaves it waiting for nothing otherwise).
inline constexpr double kPollSeconds = 0.05;
inline constexpr double kTimeoutSeconds = 5.0;
// How long a line stays on screen.
inline constexpr double kStatusSeconds = 4.0;

inline constexpr const char* kCaptureFailed = engine::N_("The screenshot could not be taken");

// Puts `line` into `status` (when the scene gave one) and clears it after kStatusSeconds,
// unless another line has replaced it by then. The clearing routine is `owner`'s.
void showStatus(engine::Component& owner, const engine::Ref<engine::Text>& status,
                const std::string& line);

}  // namespace capture
}  // namespace peekshot::game
