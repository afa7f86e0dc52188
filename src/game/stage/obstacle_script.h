#pragma once

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "game/stage/scrolling_actor.h"

namespace peekshot::game {

// An obstacle of the obstacle phase: crosses the play area on a straight path, optionally
// sweeping across the scroll direction, and is removed on arrival. A base obstacle tells
// its stage loop to release the next one once it passes its trigger line, which chains the
// obstacles of a phase. Touching it is the player's business, not this component's.
class ObstacleScript : public ScrollingActor {
 public:
  float SPAWN_X = 0;
  float SPAWN_Y = 0;
  bool boolIsBaseObstacle = false;

  static void describe(engine::Describe<ObstacleScript>& d);

  // Start x, end x, start y, end y; the trigger line is left as it was (setSpawnXY).
  void spawnObstacle(float floatX1, float floatX2, float floatY1, float floatY2, float floatSpeedX,
                     float floatSpeedY, float floatRepeatValue, float floatRepeatSpeedValue,
                     bool boolMoveHorizontalValue, bool boolBaseObstacleValue,
                     ObstacleLoopScript* scriptObstacleLoop);
  void setSpawnXY(float floatSpawnX, float floatSpawnY);

 protected:
  // A base obstacle releases the next one in the frame it reaches or passes its trigger
  // line, on whichever axis it travels.
  void afterAxisStep(int axis, int direction, float value) override;

 private:
  void release();
};

}  // namespace peekshot::game
