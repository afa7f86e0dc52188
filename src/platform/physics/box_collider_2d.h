#pragma once

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/vec.h"

namespace peekshot::platform {

// An axis-aligned trigger box in its object's space: `size` and `offset` are scaled by the
// object's world scale (rotation is not applied to the box).
class BoxCollider2D : public Component {
 public:
  Vec2 size{1, 1};
  Vec2 offset{0, 0};
  bool isTrigger = true;

  static void describe(Describe<BoxCollider2D>& d);
  void onEnable() override;
  void onDisable() override;

  uint32_t colliderId() const { return m_id; }
  // World-space box: centre and half extents.
  void worldBox(Vec2& centre, Vec2& half) const;

 private:
  friend class Physics;
  uint32_t m_id = 0;
  bool m_registered = false;
};

}  // namespace peekshot::platform
