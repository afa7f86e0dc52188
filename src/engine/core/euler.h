#pragma once

#include "engine/core/vec.h"

namespace peekshot::engine {

// The 2D transform of an object turned by Euler angles in degrees (first about Z, then
// about X, then about Y, each about the parent's fixed axes) and seen straight on: the
// 3-D rotation R = Ry * Rx * Rz projected onto the screen plane, so only its upper-left
// 2 x 2 block remains. A half turn about Y mirrors left to right, a quarter turn about Z
// turns within the plane, and 45 degrees about X squashes the height by cos 45. With X
// and Y at 0 it is exactly the plane rotation of Affine2::trs.
inline Affine2 trsEuler(Vec2 t, Vec3 euler, Vec2 s) {
  if (euler.x == 0 && euler.y == 0) return Affine2::trs(t, euler.z, s);
  constexpr float kRad = 3.14159265358979f / 180.f;
  float cx = std::cos(euler.x * kRad), sx = std::sin(euler.x * kRad);
  float cy = std::cos(euler.y * kRad), sy = std::sin(euler.y * kRad);
  float cz = std::cos(euler.z * kRad), sz = std::sin(euler.z * kRad);
  // Ry * Rx restricted to the plane is [[cy, sy*sx], [0, cx]]; then Rz.
  float m00 = cy * cz + sy * sx * sz, m01 = -cy * sz + sy * sx * cz;
  float m10 = cx * sz, m11 = cx * cz;
  // Columns are the images of the local x and y axes, scaled.
  return {m00 * s.x, m10 * s.x, m01 * s.y, m11 * s.y, t.x, t.y};
}

}  // namespace peekshot::engine
