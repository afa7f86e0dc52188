#pragma once

#include <string>

namespace peekshot::engine {

// An ad event as scripted input and tests deliver it: which ad ("banner", "interstitial",
// "rewarded"), which event ("loaded", "failed", "opened", "closed", "left", "reward",
// "failedToShow"), and its message or reward amount.
struct ScriptedAdEvent {
  std::string ad;
  std::string event;
  std::string message;
  double amount = 0;
};

// How scripted input and tests reach the services: answer a permission, plug or unplug
// a test camera, deliver an ad event, type into the on-screen keyboard. Each service set
// gives one; this base ignores everything (the null form). Calls come on the main thread,
// at the start of the frame they are scripted for.
class ServiceScript {
 public:
  virtual ~ServiceScript() = default;
  // Answers the pending request for `permission`, and every later one.
  virtual void answerPermission(const std::string& permission, bool granted) {
    (void)permission, (void)granted;
  }
  // Adds (or removes) a test camera by name.
  virtual void plugCamera(const std::string& name, bool plugged) { (void)name, (void)plugged; }
  virtual void deliverAdEvent(const ScriptedAdEvent& event) { (void)event; }
  // True while the on-screen keyboard takes text: typed text and the enter and escape
  // keys then go to it rather than to the game.
  virtual bool keyboardActive() const { return false; }
  virtual void typeIntoKeyboard(const std::string& text) { (void)text; }
  // "enter" (done) or "escape" (cancelled).
  virtual void keyboardKey(const std::string& key) { (void)key; }
};

}  // namespace peekshot::engine
