#pragma once

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "game/stage/scrolling_actor.h"

namespace peekshot::game {

// The collectable point that trails each obstacle: the obstacle's path and sweep without
// the trigger line. The player collects it; arriving at its end point removes it.
class PointScript : public ScrollingActor {
 public:
  static void describe(engine::Describe<PointScript>& d);

  // Start x, end x, start y, end y.
  void spawnPoint(float floatX1, float floatX2, float floatY1, float floatY2, float floatSpeedX,
                  float floatSpeedY, float floatRepeatValue, float floatRepeatSpeedValue,
                  bool boolMoveHorizontalValue, ObstacleLoopScript* scriptObstacleLoop) {
    configure(floatX1, floatX2, floatY1, floatY2, floatSpeedX, floatSpeedY, floatRepeatValue,
              floatRepeatSpeedValue, boolMoveHorizontalValue, scriptObstacleLoop);
  }
};

}  // namespace peekshot::game
