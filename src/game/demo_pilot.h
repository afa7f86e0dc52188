#pragma once

#include <cstdint>

#include "platform/core/vec.h"

namespace peekshot::platform {
class Engine;
}

namespace peekshot::game {

// Plays the game by itself, through the same input a player gives: on a play scene it
// holds the pointer down and drags the hero along a path that covers the hidden picture
// row by row (firing all the way); on the title, the stage select and the game-over screen
// it taps the way back into a stage. Benchmarks and long soak runs use it.
class DemoPilot {
 public:
  explicit DemoPilot(platform::Engine& engine) : m_engine(engine) {}
  // Feeds this frame's input; call it once per frame before the engine steps.
  void drive();

  // The covering path: rows 40 units apart (the brush's height) across the mask area.
  static platform::Vec2 waypoint(int index);
  static constexpr int kWaypoints = 32;

 private:
  void play();
  void tap(const char* objectName);

  platform::Engine& m_engine;
  int m_waypoint = 0;
  bool m_holding = false;
  platform::Vec2 m_pointer;
  int64_t m_lastTap = -1000;
  int64_t m_releaseAt = -1;
};

}  // namespace peekshot::game
