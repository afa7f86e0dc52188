/*
 * Holds desktop permission requests until deliver() settles them, so no answer arrives inside
 * request() itself. An answer comes from the user's replies first, then from those set by name,
 * then from the two general flags. What was delivered is remembered and decides isGranted from
 * then on.
 */
#include "engine/services/permissions.h"

#include "engine/core/main_thread_queue.h"
#include "engine/services/services.h"

namespace peekshot::engine {

bool DesktopPermissions::answerFor(const std::string& permission) const {
  if (auto user = m_userAnswers.find(permission); user != m_userAnswers.end()) return user->second;
  auto it = m_answers.find(permission);
  if (it != m_answers.end()) return it->second;
  return !m_askUser && !m_denyAll;
}

bool DesktopPermissions::awaitsUser(const std::string& permission) const {
  return m_askUser && !m_userAnswers.count(permission) && !m_answers.count(permission);
}

std::string DesktopPermissions::question() const {
  for (auto& [permission, answer] : m_pending)
    if (awaitsUser(permission)) return permission;
  return {};
}

void DesktopPermissions::answerQuestion(bool granted) {
  std::string permission = question();
  if (!permission.empty()) m_userAnswers[permission] = granted;
}

bool DesktopPermissions::isGranted(const std::string& permission) const {
  auto it = m_granted.find(permission);
  // A delivered answer outranks a newer setAnswer: after a refusal, setAnswer(permission, true)
  // shows here only once another request has been delivered.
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
  // The list is emptied first because an answer may call request() again; that appends to
  // m_pending, not to the list being walked, and waits for the next deliver().
  auto pending = std::move(m_pending);
  m_pending.clear();
  for (auto& [permission, answer] : pending) {
    if (awaitsUser(permission)) {
      m_pending.emplace_back(std::move(permission), std::move(answer));
      continue;
    }
    bool granted = answerFor(permission);
    // Stored before the callback, so isGranted already agrees inside it.
    m_granted[permission] = granted;
    if (answer) answer(granted);
  }
}

void GrantingPermissions::request(const std::string&, Answer answer) {
  if (answer) m_services.mainThread().post([answer = std::move(answer)] { answer(true); });
}

}  // namespace peekshot::engine
