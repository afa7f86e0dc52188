/*
 * Resolves a UI element's rectangle and tests world points against it in local space; a matrix
 * without an inverse hits nothing.
 */
#include "engine/ui/graphic.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace peekshot::engine {

Rect Graphic::rect() const {
  return RectTransform::rectOf(object());
}

bool Graphic::containsWorldPoint(Vec2 world) const {
  Affine2 inv;
  if (!object().worldMatrix().inverse(inv)) return false;
  return rect().contains(inv.apply(world));
}

}  // namespace peekshot::engine
