#include "engine/core/euler.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/services/service_set.h"

namespace peekshot::engine {
namespace {

void expectMatrix(const Affine2& m, float a, float b, float c, float d, const char* what) {
  EXPECT_NEAR(m.a, a, 1e-5f) << what;
  EXPECT_NEAR(m.b, b, 1e-5f) << what;
  EXPECT_NEAR(m.c, c, 1e-5f) << what;
  EXPECT_NEAR(m.d, d, 1e-5f) << what;
}

TEST(EulerProjection, TurnsMirrorsAndSquashesAsSeenStraightOn) {
  const float h = std::sqrt(0.5f);
  struct Case {
    Vec3 euler;
    float a, b, c, d;  // images of the x axis (a, b) and the y axis (c, d)
    const char* what;
  };
  const Case cases[] = {
      {{0, 180, 0}, -1, 0, 0, 1, "a half turn about Y mirrors left to right"},
      {{180, 0, 0}, 1, 0, 0, -1, "a half turn about X mirrors top to bottom"},
      {{0, 0, 90}, 0, 1, -1, 0, "a quarter turn about Z turns in the plane"},
      {{45, 0, 0}, 1, 0, 0, h, "45 degrees about X squashes the height"},
      {{0, 45, 0}, h, 0, 0, 1, "45 degrees about Y squashes the width"},
      {{90, 0, 0}, 1, 0, 0, 0, "edge on, the height is gone"},
      // Z first, then Y: x goes up, then stays; y goes left, then is mirrored to the right.
      {{0, 180, 90}, 0, 1, 1, 0, "the front camera's default turn"},
      {{0, 0, 270}, 0, -1, 1, 0, "the main camera's default turn"},
      // Z first, then X: x turns to the diagonal, its height squashed by X.
      {{60, 0, 45}, h, h * 0.5f, -h, h * 0.5f, "Z before X"},
  };
  for (const Case& k : cases)
    expectMatrix(trsEuler({0, 0}, k.euler, {1, 1}), k.a, k.b, k.c, k.d, k.what);
}

TEST(EulerProjection, ScaleAndPositionComposeAsForAPlaneTurn) {
  Affine2 m = trsEuler({5, 7}, {0, 180, 0}, {2, 3});
  expectMatrix(m, -2, 0, 0, 3, "scaled mirror");
  EXPECT_EQ(m.tx, 5);
  EXPECT_EQ(m.ty, 7);
  // With X and Y at 0 it is the plane turn, bit for bit.
  Affine2 plane = trsEuler({1, 2}, {0, 0, 33}, {4, 5});
  Affine2 trs = Affine2::trs({1, 2}, 33, {4, 5});
  EXPECT_EQ(plane.a, trs.a);
  EXPECT_EQ(plane.b, trs.b);
  EXPECT_EQ(plane.c, trs.c);
  EXPECT_EQ(plane.d, trs.d);
}

TEST(EulerProjection, AnObjectsWorldMatrixCarriesItsParentsTurn) {
  ServiceSet services;
  Engine engine(services);
  Object& parent = engine.createObject("P");
  Object& child = engine.createObject("C");
  child.setParent(&parent, false);
  parent.setLocalEuler({0, 180, 0});
  child.setLocalPosition({10, 0, 0});
  Vec2 p = child.worldMatrix().apply({0, 0});
  EXPECT_NEAR(p.x, -10, 1e-5f);
  EXPECT_NEAR(p.y, 0, 1e-5f);
}

}  // namespace
}  // namespace peekshot::engine
