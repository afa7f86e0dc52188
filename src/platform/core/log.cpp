/*
 * Appends each line to a per-frame list that is emptied when taken and to one kept for the run.
 */
#include "platform/core/log.h"

#include <cstdio>

namespace peekshot::platform {

void Log::line(std::string text) {
  if (m_echo) std::fprintf(stderr, "%s\n", text.c_str());
  m_frame.push_back(text);
  m_all.push_back(std::move(text));
}

std::vector<std::string> Log::takeFrameLines() {
  std::vector<std::string> out;
  out.swap(m_frame);
  return out;
}

}  // namespace peekshot::platform
