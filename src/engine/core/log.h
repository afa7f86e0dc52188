#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace peekshot::engine {

// Where a log's lines are written as they come: the run's log file, stderr when asked.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const std::string& line) = 0;
  // A problem the user must hear of (no display, a store set aside, no camera): written
  // like any line, and told on stderr once.
  virtual void notice(const std::string& line) = 0;
};

// Plain log lines without levels. Every line goes to the sink (without one: to stderr,
// unless muted) and is kept until the trace writer takes the lines of the frame. A run
// that logs without end (the diagnostic line of an enemy, every frame of a long demo)
// keeps only its newest lines.
class Log {
 public:
  // A few frames of the busiest logging; a long run reaches this early, so its memory is flat.
  static constexpr size_t kKeptLines = 1024;
  void line(std::string text);
  // A line the user must see even when the log is not shown (see LogSink::notice).
  void notice(std::string text);
  void setEcho(bool echo) { m_echo = echo; }
  // The sink is borrowed; null goes back to stderr.
  void setSink(LogSink* sink) { m_sink = sink; }
  // The lines written since the last call, oldest first (at most the newest 2 x kKeptLines).
  std::vector<std::string> takeFrameLines();
  // The lines of the run, for tests: every line, or the newest ones of a long run.
  const std::vector<std::string>& all() const { return m_all; }

 private:
  void keep(std::string text);
  bool m_echo = true;
  LogSink* m_sink = nullptr;
  std::vector<std::string> m_frame;
  std::vector<std::string> m_all;
};

}  // namespace peekshot::engine
