#pragma once

#include <string>
#include <vector>

namespace peekshot::platform {

// Plain log lines without levels. Every line goes to stderr (unless muted) and is kept
// until the trace writer takes the lines of the frame.
class Log {
 public:
  void line(std::string text);
  void setEcho(bool echo) { m_echo = echo; }
  // The lines written since the last call, oldest first.
  std::vector<std::string> takeFrameLines();
  // Every line of the run, for tests.
  const std::vector<std::string>& all() const { return m_all; }

 private:
  bool m_echo = true;
  std::vector<std::string> m_frame;
  std::vector<std::string> m_all;
};

}  // namespace peekshot::platform
