#pragma once

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/vec.h"

namespace peekshot::engine {

// The rectangle of a UI object, in its own local units: `size` large, with `pivot` (0..1
// on each axis) at the object's origin. The position is the object's local position, so
// a child is placed relative to its parent's pivot.
class RectTransform : public Component {
 public:
  Vec2 size{100, 100};
  Vec2 pivot{0.5f, 0.5f};

  static void describe(Describe<RectTransform>& d);

  Rect localRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);

  // The rectangle of any object: its RectTransform's, the screen for a canvas without
  // one, or the 100 x 100 default around its origin.
  static Rect rectOf(const Object& object);
};

}  // namespace peekshot::engine
