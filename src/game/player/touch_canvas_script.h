#pragma once

#include <limits>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"

namespace peekshot::engine {
class EventSystem;
}  // namespace peekshot::engine

namespace peekshot::game {

// Answers whether a pointer is on the UI object "TOUCH_AREA" and where. No part of the
// game calls these queries today; they sit on the play scenes' canvas for touch controls.
class TouchCanvasScript : public engine::Component {
 public:
  static constexpr float kNone = -std::numeric_limits<float>::infinity();

  static void describe(engine::Describe<TouchCanvasScript>& d);
  // Takes the raycaster (the canvas this object is on) and the event system.
  void start() override;
  bool IsTouchAreaPressed();
  engine::Vec2 TouchAreaXYPressed();
  engine::Vec2 UpdateTouchAreaPressed();

  // The canvas whose UI the queries test: this object's own, or the nearest one above it.
  engine::Ref<engine::Object> rayCaster;
  // The last position tested (the pointer event of the latest query).
  engine::Vec2 pointerEventData{kNone, kNone};
  engine::EventSystem* eventSystem = nullptr;

 private:
  // The first pointer on TOUCH_AREA in touch order, then the held mouse; its screen
  // position and the hit object.
  bool findPointer(engine::Vec2& screen, engine::Object*& hit);
};

}  // namespace peekshot::game
