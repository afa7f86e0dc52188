#pragma once

#include "engine/core/component_type.h"
#include "engine/core/ref.h"

namespace peekshot::game {

class ObstacleLoopScript;

// What obstacles and points share: a straight path from a start point to an end point by
// a fixed step per frame, an optional sweep across the scroll direction, standing still
// while the stage loop is paused, and removal on arrival.
class ScrollingActor : public engine::Component {
 public:
  float SPEED_X = 5;
  float SPEED_Y = 5;
  engine::Ref<ObstacleLoopScript> SCRIPT_OBSTACLE_LOOP;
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

  void start() override;
  void update() override;

 protected:
  // The shared part of spawnObstacle and spawnPoint: start x, end x, start y, end y.
  void configure(float floatX1, float floatX2, float floatY1, float floatY2, float floatSpeedX,
                 float floatSpeedY, float floatRepeatValue, float floatRepeatSpeedValue,
                 bool boolMoveHorizontalValue, ObstacleLoopScript* scriptObstacleLoop);
  // After the step along one axis (0 x, 1 y): the direction moved (+1, −1 or 0) and the
  // new value.
  virtual void afterAxisStep(int axis, int direction, float value) {
    (void)axis, (void)direction, (void)value;
  }

 private:
  void place();
};

// The fields of the path that close the tables of obstacles and points, in table order.
template <class T>
void describePath(engine::Describe<T>& d) {
  using A = ScrollingActor;
  d.field("boolIsRepeatOpposite", &A::boolIsRepeatOpposite)
      .field("boolIsMoveHorizontal", &A::boolIsMoveHorizontal)
      .field("floatX", &A::floatX)
      .field("floatY", &A::floatY)
      .field("floatTargetX", &A::floatTargetX)
      .field("floatTargetY", &A::floatTargetY)
      .field("floatRepeat", &A::floatRepeat)
      .field("floatRepeatDelay", &A::floatRepeatDelay)
      .field("floatRepeatSpeed", &A::floatRepeatSpeed)
      .field("floatRepeatTarget", &A::floatRepeatTarget);
}

}  // namespace peekshot::game
