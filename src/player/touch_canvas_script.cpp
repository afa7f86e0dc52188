/*
 * Finds a pointer over TOUCH_AREA and reports it as a yes or no, a screen position or a position
 * local to the area. The three queries share findPointer and run it afresh on each call; start()
 * must have set the canvas and event system first, or they report no pointer.
 */
#include "player/touch_canvas_script.h"

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace peekshot::game {

void TouchCanvasScript::describe(platform::Describe<TouchCanvasScript>& d) {
  d.field("pointerEventData", &TouchCanvasScript::pointerEventData);
}

void TouchCanvasScript::start() {
  platform::Object* canvas = &object();
  while (canvas && !canvas->get<platform::Canvas>()) canvas = canvas->parent();
  // With no canvas above, the object itself becomes the root of the raycast.
  rayCaster.reset(canvas ? canvas : &object());
  eventSystem = &engine().ui();
}

bool TouchCanvasScript::findPointer(platform::Vec2& screen, platform::Object*& hit) {
  if (!rayCaster || !eventSystem) return false;
  auto& input = engine().input();
  auto test = [&](platform::Vec2 p) {
    // Recorded before the test, so a miss leaves its position here too.
    pointerEventData = p;
    // The whole hit list is searched, so TOUCH_AREA need not come first in it.
    for (platform::Object* o : eventSystem->raycast(p, *rayCaster))
      if (o->name() == "TOUCH_AREA") {
        hit = o;
        screen = p;
        return true;
      }
    return false;
  };
  for (const auto& touch : input.touches())
    if (test(touch.position)) return true;
  if (input.mouseHeld() && test(input.mousePosition())) return true;
  return false;
}

bool TouchCanvasScript::IsTouchAreaPressed() {
  platform::Vec2 p;
  platform::Object* hit = nullptr;
  return findPointer(p, hit);
}

platform::Vec2 TouchCanvasScript::TouchAreaXYPressed() {
  platform::Vec2 p;
  platform::Object* hit = nullptr;
  return findPointer(p, hit) ? p : platform::Vec2{kNone, kNone};
}

platform::Vec2 TouchCanvasScript::UpdateTouchAreaPressed() {
  platform::Vec2 p, local;
  platform::Object* hit = nullptr;
  // A failed conversion gives the same kNone pair as no pointer.
  if (findPointer(p, hit) && eventSystem->screenPointToLocalPointInRectangle(*hit, p, local))
    return local;
  return {kNone, kNone};
}

}  // namespace peekshot::game
