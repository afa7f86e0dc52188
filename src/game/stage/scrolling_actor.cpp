/*
 * Walks an actor from start to end point while its stage loop exists and is not paused. configure
 * loads the path and resets the sweep; each update then steps x, steps y, places the object and
 * advances the sweep. The sweep offset is added only when placing, so floatX and floatY stay on
 * the straight path.
 */
#include "game/stage/scrolling_actor.h"

#include "engine/core/object.h"
#include "game/stage/obstacle_loop_script.h"
#include "game/stage/straight_path.h"

namespace peekshot::game {

void ScrollingActor::configure(float floatX1, float floatX2, float floatY1, float floatY2,
                               float floatSpeedX, float floatSpeedY, float floatRepeatValue,
                               float floatRepeatSpeedValue, bool boolMoveHorizontalValue,
                               ObstacleLoopScript* scriptObstacleLoop) {
  floatX = floatX1;
  floatY = floatY1;
  floatTargetX = floatX2;
  floatTargetY = floatY2;
  SPEED_X = floatSpeedX;
  SPEED_Y = floatSpeedY;
  boolIsRepeatOpposite = false;
  floatRepeat = 0;
  floatRepeatDelay = 0;
  floatRepeatSpeed = floatRepeatSpeedValue;
  floatRepeatTarget = floatRepeatValue;
  boolIsActive = true;
  boolIsMoveHorizontal = boolMoveHorizontalValue;
  SCRIPT_OBSTACLE_LOOP.reset(scriptObstacleLoop);
  object().setLocalPosition({floatX1, floatY1, -1});
}

void ScrollingActor::start() {
  // Reads the stored position, so a path configured before start keeps its starting point.
  object().setLocalPosition({floatX, floatY, -1});
}

void ScrollingActor::update() {
  ObstacleLoopScript* loop = SCRIPT_OBSTACLE_LOOP.get();
  if (!loop || loop->isPause() || !boolIsActive) return;
  int dx = path::stepAxis(floatX, floatTargetX, SPEED_X);
  // The hook runs between the two steps: during this call floatY still holds last frame's value.
  afterAxisStep(0, dx, floatX);
  int dy = path::stepAxis(floatY, floatTargetY, SPEED_Y);
  afterAxisStep(1, dy, floatY);
  // Placed before the sweep steps, so the picture shows last frame's offset.
  place();
  path::stepSweep(floatRepeat, floatRepeatDelay, boolIsRepeatOpposite, floatRepeatSpeed,
                  floatRepeatTarget);
  // Both axes must arrive: with 12 units to go in x and 30 in y at speed 5, x waits at its target
  // from frame 3 and removal comes on frame 6.
  if (floatX == floatTargetX && floatY == floatTargetY) object().destroy();
}

void ScrollingActor::place() {
  // The sweep runs across the scroll direction.
  if (boolIsMoveHorizontal)
    object().setLocalPosition({floatX, floatY + floatRepeat, -1});
  else
    object().setLocalPosition({floatX + floatRepeat, floatY, -1});
}

}  // namespace peekshot::game
