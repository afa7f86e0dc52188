#pragma once

#include "platform/core/component.h"
#include "platform/core/vec.h"
#include "platform/render/drawable.h"

namespace peekshot::platform {

// A UI element that draws inside its object's rectangle and may take pointer hits.
class Graphic : public Component, public Drawable {
 public:
  bool raycastTarget = true;

  // Whether the UI raycast stops here (the element may still be under others).
  virtual bool takesRaycasts() const { return raycastTarget; }
  Rect rect() const;
  // Whether a world point lies in the rectangle (in the object's space, so rotation and
  // scale count).
  bool containsWorldPoint(Vec2 world) const;
};

}  // namespace peekshot::platform
