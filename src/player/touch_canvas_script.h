#pragma once

#include <limits>

#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace peekshot::platform {
class EventSystem;
}

namespace peekshot::game {

// Answers whether a pointer is on the UI object "TOUCH_AREA" and where. No part of the
// game calls these queries today; they sit on the play scenes' canvas for touch controls.
class TouchCanvasScript : public platform::Component {
 public:
  static constexpr float kNone = -std::numeric_limits<float>::infinity();

  static void describe(platform::Describe<TouchCanvasScript>& d);
  // Takes the raycaster (the canvas this object is on) and the event system.
  void start() override;
  bool IsTouchAreaPressed();
  platform::Vec2 TouchAreaXYPressed();
  platform::Vec2 UpdateTouchAreaPressed();

  // The canvas whose UI the queries test: this object's own, or the nearest one above it.
  platform::Ref<platform::Object> rayCaster;
  // The last position tested (the pointer event of the latest query).
  platform::Vec2 pointerEventData{kNone, kNone};
  platform::EventSystem* eventSystem = nullptr;

 private:
  // The first pointer on TOUCH_AREA in touch order, then the held mouse; its screen
  // position and the hit object.
  bool findPointer(platform::Vec2& screen, platform::Object*& hit);
};

}  // namespace peekshot::game
