/*
 * Moves an obstacle along its path once per update and has the stage loop release the next one
 * when a base obstacle passes its trigger line. spawnObstacle fills in the path; update then steps
 * each axis, checks the line, places the object, steps the sweep and destroys the object on
 * arrival. floatX and floatY hold the path without the sweep, so neither the trigger nor the
 * arrival test is affected by it.
 */
#include "stage/obstacle_script.h"

#include "platform/core/object.h"
#include "stage/obstacle_loop_script.h"
#include "stage/straight_path.h"

namespace peekshot::game {

void ObstacleScript::describe(platform::Describe<ObstacleScript>& d) {
  using S = ObstacleScript;
  d.field("SPEED_X", &S::SPEED_X)
      .field("SPEED_Y", &S::SPEED_Y)
      .field("SPAWN_X", &S::SPAWN_X)
      .field("SPAWN_Y", &S::SPAWN_Y)
      .field("SCRIPT_OBSTACLE_LOOP", &S::SCRIPT_OBSTACLE_LOOP)
      .field("boolIsActive", &S::boolIsActive)
      .field("boolIsBaseObstacle", &S::boolIsBaseObstacle)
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

void ObstacleScript::spawnObstacle(float floatX1, float floatX2, float floatY1, float floatY2,
                                   float floatSpeedX, float floatSpeedY, float floatRepeatValue,
                                   float floatRepeatSpeedValue, bool boolMoveHorizontalValue,
                                   bool boolBaseObstacleValue,
                                   ObstacleLoopScript* scriptObstacleLoop) {
  floatX = floatX1;
  floatY = floatY1;
  floatTargetX = floatX2;
  floatTargetY = floatY2;
  SPEED_X = floatSpeedX;
  SPEED_Y = floatSpeedY;
  // Clears what an earlier sweep may have left, so the obstacle starts on its path with no offset.
  boolIsRepeatOpposite = false;
  floatRepeat = 0;
  floatRepeatDelay = 0;
  floatRepeatSpeed = floatRepeatSpeedValue;
  floatRepeatTarget = floatRepeatValue;
  boolIsActive = true;
  boolIsBaseObstacle = boolBaseObstacleValue;
  boolIsMoveHorizontal = boolMoveHorizontalValue;
  SCRIPT_OBSTACLE_LOOP.reset(scriptObstacleLoop);
  object().setLocalPosition({floatX1, floatY1, -1});
}

void ObstacleScript::setSpawnXY(float floatSpawnX, float floatSpawnY) {
  SPAWN_X = floatSpawnX;
  SPAWN_Y = floatSpawnY;
}

// Repeats the placement from the fields, so an obstacle that did not go through spawnObstacle also
// begins at floatX, floatY.
void ObstacleScript::start() {
  object().setLocalPosition({floatX, floatY, -1});
}

void ObstacleScript::update() {
  ObstacleLoopScript* loop = SCRIPT_OBSTACLE_LOOP.get();
  // A missing loop halts the obstacle just as a pause does.
  if (!loop || loop->isPause() || !boolIsActive) return;

  // The line counts as passed on whichever axis the obstacle travels, in the frame it
  // reaches or crosses it.
  auto passed = [](int direction, float value, float line) {
    // Moving up towards a line at 200, a step that ends on 203 counts; a direction of 0 does not,
    // even on the line.
    return (direction > 0 && value >= line) || (direction < 0 && value <= line);
  };
  int dx = path::stepAxis(floatX, floatTargetX, SPEED_X);
  if (boolIsBaseObstacle && passed(dx, floatX, SPAWN_X)) release();
  int dy = path::stepAxis(floatY, floatTargetY, SPEED_Y);
  // If the x test has just released, the flag is already down, so one obstacle cannot release
  // twice in a frame.
  if (boolIsBaseObstacle && passed(dy, floatY, SPAWN_Y)) release();

  // Placed before the sweep steps, so the picture shows last frame's offset.
  place();
  path::stepSweep(floatRepeat, floatRepeatDelay, boolIsRepeatOpposite, floatRepeatSpeed,
                  floatRepeatTarget);

  // Exact equality relies on stepAxis landing on the target itself, not merely near it.
  if (floatX == floatTargetX && floatY == floatTargetY) object().destroy();
}

// Adds the sweep across the direction of travel: at 100, 40 with an offset of 12, a horizontal
// mover is drawn at 100, 52 and any other at 112, 40.
void ObstacleScript::place() {
  if (boolIsMoveHorizontal)
    object().setLocalPosition({floatX, floatY + floatRepeat, -1});
  else
    object().setLocalPosition({floatX + floatRepeat, floatY, -1});
}

void ObstacleScript::release() {
  // Lowered even when the loop is gone, so the trigger fires at most once per spawn.
  boolIsBaseObstacle = false;
  if (ObstacleLoopScript* loop = SCRIPT_OBSTACLE_LOOP.get()) loop->setSpawnObstacle(true);
}

}  // namespace peekshot::game
