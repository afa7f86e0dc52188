/*
 * Tests points against a UI element's rectangle in the object's own space.
 */
#include "platform/ui/graphic.h"

#include "platform/core/object.h"
#include "platform/ui/rect_transform.h"

namespace peekshot::platform {

Rect Graphic::rect() const {
  return RectTransform::rectOf(object());
}

bool Graphic::containsWorldPoint(Vec2 world) const {
  Affine2 inv;
  // A zero scale has no inverse, so such an element contains no point.
  if (!object().worldMatrix().inverse(inv)) return false;
  return rect().contains(inv.apply(world));
}

}  // namespace peekshot::platform
