/*
 * Finds a touch or held mouse over the UI object named TOUCH_AREA. start() picks the canvas to
 * test, findPointer() does the search, and the three public queries reduce its result to a yes or
 * no, a screen position or a position local to the area.
 */
#include "game/player/touch_canvas_script.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace peekshot::game {

void TouchCanvasScript::describe(engine::Describe<TouchCanvasScript>& d) {
  d.field("pointerEventData", &TouchCanvasScript::pointerEventData);
}

void TouchCanvasScript::start() {
  // Climbs from this object to the first one with a Canvas, and falls back to this object if there
  // is none.
  engine::Object* canvas = &object();
  while (canvas && !canvas->get<engine::Canvas>()) canvas = canvas->parent();
  rayCaster.reset(canvas ? canvas : &object());
  eventSystem = &engine().ui();
}

bool TouchCanvasScript::findPointer(engine::Vec2& screen, engine::Object*& hit) {
  // Before start() has run, every query reports no pointer.
  if (!rayCaster || !eventSystem) return false;
  auto& input = engine().input();
  auto test = [&](engine::Vec2 p) {
    // Stored before the test, so a miss also leaves its position here.
    pointerEventData = p;
    for (engine::Object* o : eventSystem->raycast(p, *rayCaster))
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
  engine::Vec2 p;
  engine::Object* hit = nullptr;
  return findPointer(p, hit);
}

engine::Vec2 TouchCanvasScript::TouchAreaXYPressed() {
  engine::Vec2 p;
  engine::Object* hit = nullptr;
  return findPointer(p, hit) ? p : engine::Vec2{kNone, kNone};
}

engine::Vec2 TouchCanvasScript::UpdateTouchAreaPressed() {
  engine::Vec2 p, local;
  engine::Object* hit = nullptr;
  // A failed conversion gives the same {kNone, kNone} as no pointer.
  if (findPointer(p, hit) && eventSystem->screenPointToLocalPointInRectangle(*hit, p, local))
    return local;
  return {kNone, kNone};
}

}  // namespace peekshot::game
