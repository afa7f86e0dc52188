/*
 * Keeps the canvas rectangle 640 units wide, with its height taken from the engine's screen.
 */
#include "engine/ui/canvas.h"

#include "engine/core/engine.h"
#include "engine/ui/rect_transform.h"

namespace peekshot::engine {

void Canvas::describe(Describe<Canvas>& d) {
  d.field("sortingOrder", &Canvas::sortingOrder);
  d.setting("navigation", &Canvas::navigation);
}

void Canvas::awake() {
  fitToScreen();
}

Vec2 Canvas::screenSize() const {
  Engine::Screen s = engine().screen();
  // 1920 pixels at 2 pixels per unit give 960 units; a screen without a width gets 960 and skips
  // the division.
  return {640.f, s.width > 0 ? s.height / engine().pixelsPerUnit() : 960.f};
}

void Canvas::fitToScreen() {
  if (RectTransform* rt = object().get<RectTransform>()) rt->size = screenSize();
}

}  // namespace peekshot::engine
