#pragma once

#include <cmath>

#include "engine/render/render_backend.h"

namespace peekshot::test {

// The whole of `tex` drawn as a box of half-sides `halfW` x `halfH` around `centre`, turned by
// `degrees`, and mirrored side to side first when asked (a front camera's preview).
inline engine::QuadDraw turnedQuad(engine::Texture& tex, engine::Vec2 centre, float halfW,
                                   float halfH, float degrees, bool mirrored = false) {
  const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
  const float m = mirrored ? -1.f : 1.f;
  auto at = [&](float x, float y) {
    x *= m;
    return engine::Vec2{centre.x + x * c - y * s, centre.y + x * s + y * c};
  };
  engine::QuadDraw q;
  q.texture = &tex;
  q.src = {0, 0, tex.width(), tex.height()};
  q.topLeft = at(-halfW, -halfH);
  q.topRight = at(halfW, -halfH);
  q.bottomLeft = at(-halfW, halfH);
  return q;
}

}  // namespace peekshot::test
