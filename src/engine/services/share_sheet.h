#pragma once

#include <functional>
#include <string>

namespace peekshot::engine {

// What the game asks the system to share: a send action with a typed stream and a text.
struct ShareIntent {
  std::string action;        // "android.intent.action.SEND"
  std::string type;          // "image/png"
  std::string stream;        // a file:// address
  std::string text;          // the text extra, possibly empty
  std::string chooserTitle;  // shown over the system's chooser
};

// How a share went: whether the system took the intent, and one line for the player
// (what happened, or why nothing did). Empty when there is nothing worth showing.
struct ShareResult {
  bool ok = false;
  std::string message;
};

// The system's share sheet.
class ShareSheet {
 public:
  using Done = std::function<void(const ShareResult&)>;
  virtual ~ShareSheet() = default;
  // Hands the intent to the system's chooser and returns at once. `done`, if given, runs
  // on the main thread once the system has taken the intent or refused it (possibly
  // before share returns).
  virtual void share(const ShareIntent& intent, Done done = {}) = 0;
};

// Shares nothing and says so: a share never looks as if it had worked.
class NullShareSheet : public ShareSheet {
 public:
  void share(const ShareIntent&, Done done = {}) override {
    if (done) done({false, "Sharing is not available here"});
  }
};

}  // namespace peekshot::engine
