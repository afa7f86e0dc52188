/*
 * Shows a status line and starts a routine that clears it after kStatusSeconds.
 */
#include "share/capture_status.h"

#include "platform/ui/text.h"

namespace peekshot::game::capture {

namespace {
// Takes its arguments by value because the routine outlives the call that started it.
platform::Routine clearLater(platform::Ref<platform::Text> status, std::string line) {
  co_await platform::seconds(kStatusSeconds);
  // A different line shown meanwhile is left for its own timer.
  if (status && status->text == line) status->text.clear();
}
}  // namespace

void showStatus(platform::Component& owner, const platform::Ref<platform::Text>& status,
                const std::string& line) {
  if (!status) return;
  status->text = line;
  owner.startRoutine(clearLater(status, line));
}

}  // namespace peekshot::game::capture
