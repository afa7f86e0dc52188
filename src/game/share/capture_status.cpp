/*
 * Turns a callback-driven screenshot into a record that a routine can poll, and shows status lines
 * that expire by themselves.
 */
#include "game/share/capture_status.h"

#include "engine/ui/text.h"

namespace peekshot::game::capture {

namespace {
engine::Routine clearLater(engine::Ref<engine::Text> status, std::string line) {
  co_await engine::seconds(kStatusSeconds);
  if (status && status->text == line) status->text.clear();
}
}  // namespace

std::shared_ptr<const Pending> request(engine::FileService& files, const std::string& name) {
  // The callback holds its own reference, so an answer arriving after the caller has dropped the
  // record still writes to live memory.
  auto pending = std::make_shared<Pending>();
  files.captureScreenshot(name, [pending](const engine::FileOutcome& outcome) {
    pending->answered = true;
    pending->outcome = outcome;
  });
  return pending;
}

void showStatus(engine::Component& owner, const engine::Ref<engine::Text>& status,
                const std::string& line) {
  if (!status) return;
  status->text = line;
  owner.startRoutine(clearLater(status, line));
}

}  // namespace peekshot::game::capture
