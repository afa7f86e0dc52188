/*
 * Answers permission requests without a system dialog. The desktop variant queues requests until
 * deliver() settles them from preset answers; the granting one posts a yes to the main thread.
 */
#include "platform/services/permissions.h"

#include "platform/core/main_thread_queue.h"
#include "platform/core/services.h"

namespace peekshot::platform {

bool DesktopPermissions::answerFor(const std::string& permission) const {
  auto it = m_answers.find(permission);
  if (it != m_answers.end()) return it->second;
  return !m_denyAll;
}

// A delivered answer wins over a preset, so a later setAnswer shows here only after another
// request is delivered.
bool DesktopPermissions::isGranted(const std::string& permission) const {
  auto it = m_granted.find(permission);
  return it != m_granted.end() ? it->second : answerFor(permission);
}

void DesktopPermissions::request(const std::string& permission, Answer answer) {
  m_requested.push_back(permission);
  m_pending.emplace_back(permission, std::move(answer));
}

void DesktopPermissions::setAnswer(const std::string& permission, bool granted) {
  m_answers[permission] = granted;
}

void DesktopPermissions::deliver() {
  // Moved out first, so a request made inside a callback waits for the next deliver() and cannot
  // disturb this loop.
  auto pending = std::move(m_pending);
  m_pending.clear();
  for (auto& [permission, answer] : pending) {
    bool granted = answerFor(permission);
    // Stored before the callback, which may ask isGranted.
    m_granted[permission] = granted;
    if (answer) answer(granted);
  }
}

void GrantingPermissions::request(const std::string&, Answer answer) {
  if (answer) m_services.mainThread().post([answer = std::move(answer)] { answer(true); });
}

}  // namespace peekshot::platform
