#pragma once

#include <cstdint>

namespace peekshot::engine {

// Game time. The headless runner advances exactly one fixed step per frame; the window
// loop paces to the same rate, so all game timing can be counted in frames.
struct Time {
  static constexpr int kTargetFps = 30;
  static constexpr double kFixedStep = 1.0 / kTargetFps;

  int64_t frame = 0;  // frames started so far; the first frame is 1
  double time = 0;    // seconds of game time at the start of this frame
  float deltaTime = static_cast<float>(kFixedStep);  // seconds the last frame took
};

}  // namespace peekshot::engine
