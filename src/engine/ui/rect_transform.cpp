/*
 * Gives UI objects their rectangle and reads or moves their position, which is held by the object
 * itself and not stored here.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/object.h"
#include "engine/ui/canvas.h"

namespace peekshot::engine {

void RectTransform::describe(Describe<RectTransform>& d) {
  d.field("size", &RectTransform::size);
  d.field("pivot", &RectTransform::pivot);
}

Vec2 RectTransform::anchoredPosition() const {
  Vec3 p = object().localPosition();
  return {p.x, p.y};
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  Vec3 old = object().localPosition();
  // Only x and y move; the object's depth is kept.
  object().setLocalPosition({p.x, p.y, old.z});
}

Rect RectTransform::rectOf(const Object& object) {
  // A RectTransform wins over a Canvas on the same object, whose screen rectangle would be centred
  // on the origin.
  if (const RectTransform* rt = object.get<RectTransform>()) return rt->localRect();
  if (const Canvas* canvas = object.get<Canvas>()) {
    Vec2 s = canvas->screenSize();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  }
  return RectTransform{}.localRect();
}

}  // namespace peekshot::engine
