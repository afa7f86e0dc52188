#pragma once

#include <algorithm>

// Motion shared by every actor of the stage: a straight path walked by a fixed step per
// frame, and the sideways sweep of obstacles.
namespace peekshot::game::path {

// Moves `value` one `step` toward `target`, landing exactly on it rather than overshooting,
// so that arrival can be tested with ==. Returns +1 or -1 for the direction it moved
// (which decides which side of a trigger line counts as passed), 0 when already there.
inline int stepAxis(float& value, float target, float step) {
  if (target > value) {
    value = std::min(value + step, target);
    return 1;
  }
  if (target < value) {
    value = std::max(value - step, target);
    return -1;
  }
  value = target;
  return 0;
}

// One frame of the back-and-forth sweep: out to `amplitude`, a rest of `kSweepRest` frames,
// back to 0, the same rest, and so on. A zero amplitude never moves.
inline constexpr float kSweepRest = 20;
inline void stepSweep(float& offset, float& delay, bool& returning, float speed, float amplitude) {
  if (amplitude == 0) return;
  delay -= 1;
  if (delay > 0) return;
  delay = 0;
  if (returning) {
    offset -= speed;
    if (offset <= 0) {
      offset = 0;
      returning = false;
      delay = kSweepRest;
    }
  } else {
    offset += speed;
    if (offset >= amplitude) {
      offset = amplitude;
      returning = true;
      delay = kSweepRest;
    }
  }
}

}  // namespace peekshot::game::path
