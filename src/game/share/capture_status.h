#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/services/file_service.h"
#include "engine/services/translator.h"

namespace peekshot::engine {
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

// Shared by the gallery save and the share: how they wait for a capture file, and how they
// tell the player what came of it.
namespace capture {

// How often a routine looks whether the capture file is in place, and how long it waits
// for it at most (a service that never answers would leave it waiting for nothing).
inline constexpr double kPollSeconds = 0.05;
inline constexpr double kTimeoutSeconds = 5.0;
// How long a line stays on screen.
inline constexpr double kStatusSeconds = 4.0;

inline constexpr const char* kCaptureFailed = engine::N_("The screenshot could not be taken");

// A capture on its way. The files service fills it in on the main thread once the file is
// in place, or with why it is not; the routine that waits for it looks at it.
struct Pending {
  bool answered = false;
  engine::FileOutcome outcome;
};
// Asks `files` for a capture of this frame into `name` (relative to the data folder).
std::shared_ptr<const Pending> request(engine::FileService& files, const std::string& name);

// Puts `line` into `status` (when the scene gave one) and clears it after kStatusSeconds,
// unless another line has replaced it by then. The clearing routine is `owner`'s.
void showStatus(engine::Component& owner, const engine::Ref<engine::Text>& status,
                const std::string& line);

}  // namespace capture
}  // namespace peekshot::game
