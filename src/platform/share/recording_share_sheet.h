#pragma once

#include <utility>
#include <vector>

#include "platform/share/share_sheet.h"

namespace peekshot::platform {

class Log;

// The share sheet of a headless run: no dialog can open, so each intent is kept (the
// runner writes it into the trace) and logged in one line.
class RecordingShareSheet : public ShareSheet {
 public:
  explicit RecordingShareSheet(Log& log) : m_log(log) {}
  void share(const ShareIntent& intent, Done done = {}) override;
  // The intents shared since the last call.
  std::vector<ShareIntent> takeShared() { return std::exchange(m_shared, {}); }

 private:
  Log& m_log;
  std::vector<ShareIntent> m_shared;
};

}  // namespace peekshot::platform
