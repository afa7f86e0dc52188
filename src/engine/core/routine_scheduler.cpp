#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace peekshot::engine {

namespace {

void arm(RoutineWait& w, const Time& time) {
  w.armed = true;
  w.sinceFrame = time.frame;
  w.resumeAt = time.time + w.seconds;
}

bool isOver(const RoutineWait& w, const Time& time, bool endOfFrame) {
  using Kind = RoutineWait::Kind;
  if (endOfFrame) return w.kind == Kind::EndOfFrame;
  if (w.sinceFrame >= time.frame) return false;
  switch (w.kind) {
    case Kind::NextFrame:
      return true;
    case Kind::Seconds:
      return time.time + 1e-9 >= w.resumeAt;
    case Kind::Until:
      return !w.until || w.until();
    default:
      return false;
  }
}

}  // namespace

void RoutineScheduler::run(const std::vector<std::unique_ptr<Object>>& objects, const Time& time,
                           bool endOfFrame) {
  // Objects and components made by a resumed routine wait for the next pass.
  size_t count = objects.size();
  for (size_t i = 0; i < count; ++i) {
    Object& o = *objects[i];
    if (!o.activeInHierarchy()) continue;
    const auto& components = o.components();
    for (size_t j = 0; j < components.size(); ++j) {
      auto& routines = components[j]->routines();
      // A routine started at the end of a frame that waits for the end of a frame means
      // the next one: the end-of-frame pass does not visit routines it started itself.
      size_t last = endOfFrame ? routines.size() : SIZE_MAX;
      for (size_t k = 0; k < routines.size() && k < last; ++k) {
        if (routines[k].done()) continue;
        RoutineWait& w = routines[k].wait();
        if (!w.armed) arm(w, time);
        if (!isOver(w, time, endOfFrame)) continue;
        // Resuming may start more routines on this component: hold the handle by index.
        routines[k].resume();
        if (!routines[k].done()) arm(routines[k].wait(), time);
      }
      std::erase_if(routines, [](const Routine& r) { return r.done(); });
    }
  }
}

}  // namespace peekshot::engine
