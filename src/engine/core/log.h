#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace peekshot::engine {

// Plain log lines without levels. Every line goes to stderr (unless muted) and is kept
// until the trace writer takes the lines of the frame. A run that logs without end (the
// diagnostic line of an enemy, every frame of a long demo) keeps only its newest lines.
class Log {
 public:
  // A few frames of the busiest logging; a long run reaches this early, so its memory is flat.
  static constexpr size_t kKeptLines = 1024;
  void line(std::string text);
  void setEcho(bool echo) { m_echo = echo; }
  // The lines written since the last call, oldest first (at most the newest 2 x kKeptLines).
  std::vector<std::string> takeFrameLines();
  // The lines of the run, for tests: every line, or the newest ones of a long run.
  const std::vector<std::string>& all() const { return m_all; }

 private:
  bool m_echo = true;
  std::vector<std::string> m_frame;
  std::vector<std::string> m_all;
};

}  // namespace peekshot::engine
