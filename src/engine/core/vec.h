/*
 * Plain value types for 2D and 3D vectors, colours, rectangles and 2D affine transforms, computed
 * inline without shared state. A default Affine2 is the identity.
 */
#pragma once

#include <cmath>

namespace peekshot::engine {

struct Vec2 {
  float x = 0, y = 0;
  friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend bool operator==(Vec2 a, Vec2 b) = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend bool operator==(Vec3 a, Vec3 b) = default;
};

// Four floats 0..1; transparent black is {0, 0, 0, 0}.
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(Color a, Color b) = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
};

struct IntRect {
  int x = 0, y = 0, w = 0, h = 0;
  // A negative size counts as empty too.
  bool empty() const { return w <= 0 || h <= 0; }
  friend bool operator==(IntRect a, IntRect b) = default;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // All four edges are inside, so two rectangles that touch both contain a point on their shared
  // edge.
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
};

// A 2D affine transform: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Scales first, then rotates, then translates. With t = (5, 0), 90 degrees and s = (2, 1), the
  // point (1, 0) becomes (2, 0), then (0, 2), then (5, 2), up to rounding.
  static Affine2 trs(Vec2 t, float degrees, Vec2 s) {
    float r = degrees * 3.14159265358979f / 180.f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, for directions and sizes rather than positions.
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  // The product applies n first, then m: (m * n).apply(p) equals m.apply(n.apply(p)) up to
  // rounding, so the order matters.
  friend Affine2 operator*(const Affine2& m, const Affine2& n) {
    return {m.a * n.a + m.c * n.b, m.b * n.a + m.d * n.b,          m.a * n.c + m.c * n.d,
            m.b * n.c + m.d * n.d, m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
  }
  float determinant() const { return a * d - b * c; }
  // False when the transform collapses an axis (a zero scale) and has no inverse.
  bool inverse(Affine2& out) const {
    float det = determinant();
    // Leaves `out` untouched. The limit is on the determinant: a uniform scale of 1e-7 gives about
    // 1e-14 and is refused.
    if (std::fabs(det) < 1e-12f) return false;
    float inv = 1.f / det;
    out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    return true;
  }
};

}  // namespace peekshot::engine
