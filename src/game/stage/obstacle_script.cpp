/*
 * Lets an obstacle start its successor. Spawning marks it as a base obstacle and hands the path to
 * the scrolling base class, which reports axis steps back through afterAxisStep. When a step
 * reaches the trigger line, the mark is dropped and the stage loop's flag is raised, and the loop
 * spawns in its own update.
 */
#include "game/stage/obstacle_script.h"

#include "engine/core/object.h"
#include "game/stage/obstacle_loop_script.h"

namespace peekshot::game {

void ObstacleScript::describe(engine::Describe<ObstacleScript>& d) {
  using S = ObstacleScript;
  d.field("SPEED_X", &S::SPEED_X)
      .field("SPEED_Y", &S::SPEED_Y)
      .field("SPAWN_X", &S::SPAWN_X)
      .field("SPAWN_Y", &S::SPAWN_Y)
      .field("SCRIPT_OBSTACLE_LOOP", &S::SCRIPT_OBSTACLE_LOOP)
      .field("boolIsActive", &S::boolIsActive)
      .field("boolIsBaseObstacle", &S::boolIsBaseObstacle);
  describePath(d);
}

void ObstacleScript::spawnObstacle(float floatX1, float floatX2, float floatY1, float floatY2,
                                   float floatSpeedX, float floatSpeedY, float floatRepeatValue,
                                   float floatRepeatSpeedValue, bool boolMoveHorizontalValue,
                                   bool boolBaseObstacleValue,
                                   ObstacleLoopScript* scriptObstacleLoop) {
  boolIsBaseObstacle = boolBaseObstacleValue;
  configure(floatX1, floatX2, floatY1, floatY2, floatSpeedX, floatSpeedY, floatRepeatValue,
            floatRepeatSpeedValue, boolMoveHorizontalValue, scriptObstacleLoop);
}

void ObstacleScript::setSpawnXY(float floatSpawnX, float floatSpawnY) {
  SPAWN_X = floatSpawnX;
  SPAWN_Y = floatSpawnY;
}

void ObstacleScript::afterAxisStep(int axis, int direction, float value) {
  if (!boolIsBaseObstacle) return;
  float line = axis == 0 ? SPAWN_X : SPAWN_Y;
  if ((direction > 0 && value >= line) || (direction < 0 && value <= line)) release();
}

void ObstacleScript::release() {
  // Dropping the mark limits each spawn to one release, though later steps are past the line too.
  boolIsBaseObstacle = false;
  if (ObstacleLoopScript* loop = SCRIPT_OBSTACLE_LOOP.get()) loop->setSpawnObstacle(true);
}

}  // namespace peekshot::game
