#pragma once

#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace peekshot::game {

class ObstacleLoopScript;

// An obstacle of the obstacle phase: crosses the play area on a straight path, optionally
// sweeping across the scroll direction, and is removed on arrival. A base obstacle tells
// its stage loop to release the next one once it passes its trigger line, which chains the
// obstacles of a phase. Touching it is the player's business, not this component's.
class ObstacleScript : public platform::Component {
 public:
  float SPEED_X = 5;
  float SPEED_Y = 5;
  float SPAWN_X = 0;
  float SPAWN_Y = 0;
  platform::Ref<ObstacleLoopScript> SCRIPT_OBSTACLE_LOOP;
  bool boolIsActive = false;
  bool boolIsBaseObstacle = false;
  bool boolIsRepeatOpposite = false;
  bool boolIsMoveHorizontal = false;
  float floatX = 0;
  float floatY = 0;
  float floatTargetX = 0;
  float floatTargetY = 0;
  float floatRepeat = 0;
  float floatRepeatDelay = 0;
  float floatRepeatSpeed = 0;
  float floatRepeatTarget = 0;

  static void describe(platform::Describe<ObstacleScript>& d);
  void start() override;
  void update() override;

  // Start x, end x, start y, end y; the trigger line is left as it was (setSpawnXY).
  void spawnObstacle(float floatX1, float floatX2, float floatY1, float floatY2, float floatSpeedX,
                     float floatSpeedY, float floatRepeatValue, float floatRepeatSpeedValue,
                     bool boolMoveHorizontalValue, bool boolBaseObstacleValue,
                     ObstacleLoopScript* scriptObstacleLoop);
  void setSpawnXY(float floatSpawnX, float floatSpawnY);

 private:
  void place();
  void release();
};

}  // namespace peekshot::game
