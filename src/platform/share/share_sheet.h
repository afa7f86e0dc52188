#pragma once

#include <string>

namespace peekshot::platform {

// What the game asks the system to share: a send action with a typed stream and a text.
struct ShareIntent {
  std::string action;        // "android.intent.action.SEND"
  std::string type;          // "image/png"
  std::string stream;        // a file:// address
  std::string text;          // the text extra, possibly empty
  std::string chooserTitle;  // shown over the system's chooser
};

// The system's share sheet.
class ShareSheet {
 public:
  virtual ~ShareSheet() = default;
  // Hands the intent to the system's chooser; returns at once.
  virtual void share(const ShareIntent& intent) = 0;
};

// Shares nothing and records nothing.
class NullShareSheet : public ShareSheet {
 public:
  void share(const ShareIntent&) override {}
};

}  // namespace peekshot::platform
