#pragma once

#include "engine/core/log.h"

namespace peekshot::app {

// While it lives, what the libraries would print on stderr by themselves (SDL's log, the
// sound system's complaints about devices it probes) goes to the sink instead, each line
// after the library's name. The sink must take lines from any thread.
class LibraryMessages {
 public:
  explicit LibraryMessages(engine::LogSink& sink);
  ~LibraryMessages();
  LibraryMessages(const LibraryMessages&) = delete;
  LibraryMessages& operator=(const LibraryMessages&) = delete;
};

}  // namespace peekshot::app
