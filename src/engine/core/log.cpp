#include "engine/core/log.h"

#include <cstdio>

namespace peekshot::engine {

namespace {

// Keeps the newest lines: once twice the limit is reached the older half goes, so a line
// costs constant time on average and a long run holds at most twice the limit.
void keepNewest(std::vector<std::string>& lines) {
  if (lines.size() < 2 * Log::kKeptLines) return;
  lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(Log::kKeptLines));
}

}  // namespace

void Log::line(std::string text) {
  if (m_sink)
    m_sink->write(text);
  else if (m_echo)
    std::fprintf(stderr, "%s\n", text.c_str());
  keep(std::move(text));
}

void Log::notice(std::string text) {
  if (m_sink)
    m_sink->notice(text);
  else if (m_echo)
    std::fprintf(stderr, "%s\n", text.c_str());
  keep(std::move(text));
}

void Log::keep(std::string text) {
  m_frame.push_back(text);
  m_all.push_back(std::move(text));
  keepNewest(m_frame);
  keepNewest(m_all);
}

std::vector<std::string> Log::takeFrameLines() {
  std::vector<std::string> out;
  out.swap(m_frame);
  return out;
}

}  // namespace peekshot::engine
