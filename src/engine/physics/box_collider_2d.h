#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/vec.h"

namespace peekshot::engine {

class Physics;

// An axis-aligned trigger box in its object's space: `size` and `offset` are scaled by the
// object's world scale (rotation is not applied to the box).
class BoxCollider2D : public Component {
 public:
  Vec2 size{1, 1};
  Vec2 offset{0, 0};
  bool isTrigger = true;

  // Ends the box's ignored pairings, whoever destroys it and whenever.
  ~BoxCollider2D() override;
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
  size_t m_index = 0;  // place in the physics registry while registered
  // The boxes this one ignores (each lists this one too), and the physics that paired them.
  std::vector<BoxCollider2D*> m_ignored;
  Physics* m_physics = nullptr;
};

}  // namespace peekshot::engine
