#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/field_traits.h"
#include "engine/services/share_sheet.h"

namespace peekshot::engine {
class Engine;
}  // namespace peekshot::engine

namespace peekshot::app {

// Which frames and objects a trace shows.
struct TraceFilter {
  std::vector<std::string> objects;  // names; empty: every object
  int every = 1;                     // every K-th frame, plus the first and the last
};

// Writes the trace of docs/trace-format.md: one JSON line per traced frame, taken after
// the frame's end-of-frame routines, when everything the frame did is settled.
class TraceWriter {
 public:
  TraceWriter(std::ostream& out, TraceFilter filter) : m_out(out), m_filter(std::move(filter)) {}

  bool traces(int64_t frame, bool lastFrame) const;
  // Called at the end of every frame, traced or not, so that log lines of untraced frames
  // reach the next traced one instead of being lost.
  void endOfFrame(engine::Engine& engine, bool lastFrame);
  // Share intents handed to the share sheet; they appear (as "shared") on the next traced
  // line, like log lines.
  void addShared(const std::vector<engine::ShareIntent>& intents);

  // Keys keep the order they are written in, so every line reads frame first.
  using LineJson = nlohmann::ordered_json;
  // The line for the engine's current frame.
  static LineJson frameJson(engine::Engine& engine, const TraceFilter& filter,
                            const std::vector<std::string>& log);
  // The trace's dump: compact, and invalid UTF-8 (typed text, odd file names) replaced
  // rather than thrown on.
  static std::string dump(const LineJson& j);

 private:
  std::ostream& m_out;
  TraceFilter m_filter;
  std::vector<std::string> m_log;
  std::vector<engine::ShareIntent> m_shared;
};

}  // namespace peekshot::app
