/*
 * Builds the point's table, its speeds, loop and active flag first, then the sweep and path fields
 * that describePath appends.
 */
#include "game/stage/point_script.h"

#include "engine/core/object.h"
#include "game/stage/obstacle_loop_script.h"

namespace peekshot::game {

void PointScript::describe(engine::Describe<PointScript>& d) {
  using S = PointScript;
  d.field("SPEED_X", &S::SPEED_X)
      .field("SPEED_Y", &S::SPEED_Y)
      .field("SCRIPT_OBSTACLE_LOOP", &S::SCRIPT_OBSTACLE_LOOP)
      .field("boolIsActive", &S::boolIsActive);
  describePath(d);
}

}  // namespace peekshot::game
