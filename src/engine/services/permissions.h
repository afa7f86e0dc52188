#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace peekshot::engine {

class Services;

// Runtime permissions by name ("android.permission.CAMERA" …). On the desktop the answer
// is yes unless a test or the command line says otherwise; a permission counts as granted
// until a request for it is refused.
class Permissions {
 public:
  using Answer = std::function<void(bool granted)>;
  virtual ~Permissions() = default;
  virtual bool isGranted(const std::string& permission) const = 0;
  // Asks the user; the answer (if wanted) arrives later on the main thread.
  virtual void request(const std::string& permission, Answer answer = {}) = 0;
};

// The desktop service: grants everything unless denied; a refused request is remembered
// as refused. Scripted input can answer a pending request either way. When it asks the
// user, nothing is granted until the user has answered a request for it, the way a phone
// asks; the answer lasts for the run.
class DesktopPermissions : public Permissions {
 public:
  bool isGranted(const std::string& permission) const override;
  void request(const std::string& permission, Answer answer = {}) override;

  void denyAll(bool deny) { m_denyAll = deny; }
  void askUser(bool ask) { m_askUser = ask; }
  // The permission a request waits on the user for, first asked first; empty when none
  // does (or when the user is not asked).
  std::string question() const;
  // The user's answer to question(): it stands for the rest of the run, and every request
  // waiting for that permission gets it at the next deliver().
  void answerQuestion(bool granted);
  // Sets the answer for a permission: answers a pending request, and every later one.
  void setAnswer(const std::string& permission, bool granted);
  // Delivers the answers of requests made so far (the engine calls it once per frame).
  void deliver();
  const std::vector<std::string>& requested() const { return m_requested; }

 private:
  bool answerFor(const std::string& permission) const;
  bool awaitsUser(const std::string& permission) const;
  bool m_denyAll = false;
  bool m_askUser = false;
  std::map<std::string, bool> m_userAnswers;
  std::map<std::string, bool> m_answers;
  std::map<std::string, bool> m_granted;
  std::vector<std::pair<std::string, Answer>> m_pending;
  std::vector<std::string> m_requested;
};

// The null form: every permission is granted; answers arrive at the start of the next
// frame through the set's main-thread queue.
class GrantingPermissions : public Permissions {
 public:
  explicit GrantingPermissions(const Services& services) : m_services(services) {}
  bool isGranted(const std::string&) const override { return true; }
  void request(const std::string& permission, Answer answer = {}) override;

 private:
  const Services& m_services;
};

}  // namespace peekshot::engine
