#include "game/stage/point_script.h"

#include "engine/core/object.h"
#include "game/stage/obstacle_loop_script.h"

namespace peekshot::game {

void PointScript::describe(engine::Describe<PointScript>& d) {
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

}  // namespace peekshot::game
