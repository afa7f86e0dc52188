/*
 * Carries a collectable point along a straight path with an optional sweep, and destroys it at the
 * end. spawnPoint sets the path and the loop; each update then steps both axes, places the object
 * and advances the sweep for the next frame. The loop is consulted only for its pause state.
 */
#include "stage/point_script.h"

#include "platform/core/object.h"
#include "stage/obstacle_loop_script.h"
#include "stage/straight_path.h"

namespace peekshot::game {

void PointScript::describe(platform::Describe<PointScript>& d) {
  using S = PointScript;
  d.field("SPEED_X", &S::SPEED_X)
      .field("SPEED_Y", &S::SPEED_Y)
      .field("SCRIPT_OBSTACLE_LOOP", &S::SCRIPT_OBSTACLE_LOOP)
      .field("boolIsActive", &S::boolIsActive)
      .field("boolIsRepeatOpposite", &S::boolIsRepeatOpposite)
      .field("boolIsMoveHorizontal", &S::boolIsMoveHorizontal)
      .field("floatX", &S::floatX)
      .field("floatY", &S::floatY)
      .field("floatTargetX", &S::floatTargetX)
      .field("floatTargetY", &S::floatTargetY)
      .field("floatRepeat", &S::floatRepeat)
      .field("floatRepeatDelay", &S::floatRepeatDelay)
      .field("floatRepeatSpeed", &S::floatRepeatSpeed)
      .field("floatRepeatTarget", &S::floatRepeatTarget);
}

void PointScript::spawnPoint(float floatX1, float floatX2, float floatY1, float floatY2,
                             float floatSpeedX, float floatSpeedY, float floatRepeatValue,
                             float floatRepeatSpeedValue, bool boolMoveHorizontalValue,
                             ObstacleLoopScript* scriptObstacleLoop) {
  floatX = floatX1;
  floatY = floatY1;
  floatTargetX = floatX2;
  floatTargetY = floatY2;
  SPEED_X = floatSpeedX;
  SPEED_Y = floatSpeedY;
  // The sweep restarts from zero, so a point given the same sweep values as its obstacle begins in
  // the same phase.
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

// Also places a point whose fields were filled in without spawnPoint.
void PointScript::start() {
  object().setLocalPosition({floatX, floatY, -1});
}

void PointScript::update() {
  ObstacleLoopScript* loop = SCRIPT_OBSTACLE_LOOP.get();
  // Returning before any step freezes path and sweep together, so they resume in step after a
  // pause.
  if (!loop || loop->isPause() || !boolIsActive) return;
  // The returned direction is dropped, as there is no trigger line to test.
  path::stepAxis(floatX, floatTargetX, SPEED_X);
  path::stepAxis(floatY, floatTargetY, SPEED_Y);
  place();
  path::stepSweep(floatRepeat, floatRepeatDelay, boolIsRepeatOpposite, floatRepeatSpeed,
                  floatRepeatTarget);
  // Both axes must have arrived; the one that finishes first waits at its target. The sweep offset
  // plays no part, so the point may vanish beside its end point.
  if (floatX == floatTargetX && floatY == floatTargetY) object().destroy();
}

// Writes the offset to the object only, never back into floatX or floatY, so it cannot build up
// from frame to frame.
void PointScript::place() {
  if (boolIsMoveHorizontal)
    object().setLocalPosition({floatX, floatY + floatRepeat, -1});
  else
    object().setLocalPosition({floatX + floatRepeat, floatY, -1});
}

}  // namespace peekshot::game
