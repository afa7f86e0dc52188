#pragma once

#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace peekshot::game {

class ObstacleLoopScript;

// The collectable point that trails each obstacle: the obstacle's path and sweep without
// the trigger line. The player collects it; arriving at its end point removes it.
class PointScript : public platform::Component {
 public:
  float SPEED_X = 5;
  float SPEED_Y = 5;
  platform::Ref<ObstacleLoopScript> SCRIPT_OBSTACLE_LOOP;
  bool boolIsActive = false;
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

  static void describe(platform::Describe<PointScript>& d);
  void start() override;
  void update() override;

  // Start x, end x, start y, end y.
  void spawnPoint(float floatX1, float floatX2, float floatY1, float floatY2, float floatSpeedX,
                  float floatSpeedY, float floatRepeatValue, float floatRepeatSpeedValue,
                  bool boolMoveHorizontalValue, ObstacleLoopScript* scriptObstacleLoop);

 private:
  void place();
};

}  // namespace peekshot::game
