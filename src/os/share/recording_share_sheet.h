#pragma once

#include <utility>
#include <vector>

#include "engine/services/share_sheet.h"

namespace peekshot::engine {
class Log;
}  // namespace peekshot::engine

namespace peekshot::os {

// The share sheet of a headless run: no dialog can open, so each intent is kept (the
// runner writes it into the trace) and logged in one line.
class RecordingShareSheet : public engine::ShareSheet {
 public:
  explicit RecordingShareSheet(engine::Log& log) : m_log(log) {}
  void share(const engine::ShareIntent& intent, Done done = {}) override;
  // The intents shared since the last call.
  std::vector<engine::ShareIntent> takeShared() { return std::exchange(m_shared, {}); }

 private:
  engine::Log& m_log;
  std::vector<engine::ShareIntent> m_shared;
};

}  // namespace peekshot::os
