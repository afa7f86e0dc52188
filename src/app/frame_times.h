#pragma once

#include <chrono>
#include <fstream>
#include <string>

namespace peekshot::app {

// The process's clock zero: taken while the program's statics are set up, before main
// runs, so that it counts the loading and parsing of everything before the first frame.
std::chrono::steady_clock::time_point processStart();

// Writes --frame-times: one line per presented frame, the real time in milliseconds since
// the previous frame was presented (for the first frame, since the process started). The
// loops call presented() right after each frame is on screen (or, headless, finished).
class FrameTimesWriter {
 public:
  // Opens `file` for writing; false (with a one-line reason) when it cannot.
  bool open(const std::string& file, std::string* error);
  bool active() const { return m_out.is_open(); }
  void presented();

 private:
  std::ofstream m_out;
  std::chrono::steady_clock::time_point m_last;
  bool m_first = true;
};

// What both loops do first: opens `file` when the options name one. False, with the reason
// written to the standard error, when it cannot be written (the run then ends with the
// usage code).
bool openIfNamed(FrameTimesWriter& writer, const std::string& file);

}  // namespace peekshot::app
