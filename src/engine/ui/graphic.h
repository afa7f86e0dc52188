#pragma once

#include "engine/core/component.h"
#include "engine/core/vec.h"
#include "engine/render/drawable.h"

namespace peekshot::engine {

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

}  // namespace peekshot::engine
