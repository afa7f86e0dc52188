/*
 * Enters a box in the physics registry while it is enabled and computes its world-space extents.
 */
#include "engine/physics/box_collider_2d.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/physics.h"

namespace peekshot::engine {

void BoxCollider2D::describe(Describe<BoxCollider2D>& d) {
  d.field("size", &BoxCollider2D::size);
  d.field("offset", &BoxCollider2D::offset);
  d.field("isTrigger", &BoxCollider2D::isTrigger);
}

BoxCollider2D::~BoxCollider2D() {
  // Null until the box is first paired by ignoreCollision; without pairings there is nothing to
  // undo.
  if (m_physics) m_physics->forget(*this);
}

void BoxCollider2D::onEnable() {
  engine().physics().add(*this);
}
void BoxCollider2D::onDisable() {
  engine().physics().remove(*this);
}

void BoxCollider2D::worldBox(Vec2& centre, Vec2& half) const {
  Affine2 m = object().worldMatrix();
  centre = m.apply(offset);
  Vec2 s = object().worldScale();
  // A mirrored object has a negative scale: size 2 at scale -3 still gives half extent 3.
  half = {std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f};
}

}  // namespace peekshot::engine
