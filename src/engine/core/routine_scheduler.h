#pragma once

#include <memory>
#include <vector>

#include "engine/core/time.h"

namespace peekshot::engine {

class Object;

// Resumes the routines of live components whose wait is over: the frame-, time- and
// condition waits at step 5 of the frame, the end-of-frame waits at step 8. Routines of a
// hidden object hold rather than end; a wait begun in a frame is never over in that same
// frame, so a routine resumes at most once per pass.
class RoutineScheduler {
 public:
  void run(const std::vector<std::unique_ptr<Object>>& objects, const Time& time, bool endOfFrame);
};

}  // namespace peekshot::engine
