/*
 * Times presented frames on the steady clock, which never runs backwards, and writes each interval
 * to a text file in milliseconds with three decimals. Until open() succeeds, presented() does
 * nothing and the first-frame flag stays set.
 */
#include "app/frame_times.h"

#include <cstdio>
#include <iostream>

namespace peekshot::app {

namespace {
const std::chrono::steady_clock::time_point kProcessStart = std::chrono::steady_clock::now();
}

std::chrono::steady_clock::time_point processStart() {
  return kProcessStart;
}

bool FrameTimesWriter::open(const std::string& file, std::string* error) {
  m_out.open(file, std::ios::binary | std::ios::trunc);
  if (m_out) return true;
  if (error) *error = "cannot write the frame times file '" + file + "'";
  return false;
}

// An empty name counts as success and leaves the writer closed.
bool openIfNamed(FrameTimesWriter& writer, const std::string& file) {
  std::string error;
  if (file.empty() || writer.open(file, &error)) return true;
  std::cerr << "peekshot: " << error << '\n';
  return false;
}

void FrameTimesWriter::presented() {
  if (!m_out.is_open()) return;
  auto now = std::chrono::steady_clock::now();
  // The intervals join end to end, so their sum is the time from process start to the last frame,
  // up to rounding.
  auto since = m_first ? processStart() : m_last;
  m_first = false;
  m_last = now;
  char line[32];
  int n = std::snprintf(line, sizeof line, "%.3f\n",
                        std::chrono::duration<double, std::milli>(now - since).count());
  // Flushed line by line: a run that is killed (a soak test, a timeout) keeps its frames.
  m_out.write(line, n).flush();
}

}  // namespace peekshot::app
