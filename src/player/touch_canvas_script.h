#pragma once

#include <limits>

#include "platform/core/component_type.h"

namespace peekshot::game {

// Answers whether a pointer is on the UI object "TOUCH_AREA" and where. No part of the
// game calls these queries today; they sit on the play scenes' canvas for touch controls.
class TouchCanvasScript : public platform::Component {
 public:
  static constexpr float kNone = -std::numeric_limits<float>::infinity();

  static void describe(platform::Describe<TouchCanvasScript>& d);
  bool IsTouchAreaPressed();
  platform::Vec2 TouchAreaXYPressed();
  platform::Vec2 UpdateTouchAreaPressed();

  // The last position tested (the pointer event of the latest query).
  platform::Vec2 pointerEventData{kNone, kNone};

 private:
  // The first pointer on TOUCH_AREA in touch order, then the held mouse; its screen
  // position and the hit object.
  bool findPointer(platform::Vec2& screen, platform::Object*& hit);
};

}  // namespace peekshot::game
