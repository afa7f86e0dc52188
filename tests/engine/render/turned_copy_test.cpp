#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/texture.h"
#include "engine/render/turned_quad.h"

namespace peekshot::engine {
namespace {

// Every texel different, so a wrong texel or a channel in the wrong place shows.
std::vector<uint8_t> ramp(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 3), p[1] = static_cast<uint8_t>(y * 5);
      p[2] = static_cast<uint8_t>(x + y * 7), p[3] = 255;
    }
  return rgba;
}

// A w x h picture turned by `degrees` about the centre of a 200 x 200 output.
TurnedShape turned(float degrees, int w, int h) {
  const float a = degrees * 3.14159265f / 180;
  const float c = std::cos(a), s = std::sin(a);
  auto at = [&](float x, float y) { return Vec2{100 + x * c - y * s, 100 + x * s + y * c}; };
  QuadDraw q;
  q.src = {0, 0, w, h};
  q.topLeft = at(-w / 2.f, -h / 2.f);
  q.topRight = at(w / 2.f, -h / 2.f);
  q.bottomLeft = at(-w / 2.f, h / 2.f);
  return turnedShapeOf(q, turnedQuadBounds(q, {0, 0, 200, 200}), PixelOrder::RGBA);
}

// The renderer copies a block in its output's byte order; every turn must give the same
// picture in either order, and the inside spans must be exactly its opaque pixels.
TEST(TurnedCopy, EitherByteOrderAndTheInsideSpansDescribeTheSamePicture) {
  const int w = 120, h = 70;
  std::vector<uint8_t> texels = ramp(w, h);
  for (float degrees : {0.f, 30.f, 45.f, 90.f, 135.f, 270.f, 315.f}) {
    SCOPED_TRACE(degrees);
    TurnedShape rgba = turned(degrees, w, h);
    ASSERT_FALSE(rgba.block.empty());
    TurnedShape bgra = rgba;
    bgra.order = PixelOrder::BGRA;
    const size_t n = static_cast<size_t>(rgba.block.w) * rgba.block.h * 4;
    std::vector<uint8_t> a(n, 9), b(n, 9);
    bool coveredA = resampleTurnedQuad(rgba, {texels.data(), w, h}, a.data(), rgba.block.w * 4);
    bool coveredB = resampleTurnedQuad(bgra, {texels.data(), w, h}, b.data(), bgra.block.w * 4);
    EXPECT_EQ(coveredA, coveredB);
    std::vector<int> lo, hi;
    turnedRowSpans(rgba, lo, hi);
    ASSERT_EQ(lo.size(), static_cast<size_t>(rgba.block.h));
    int mismatches = 0;
    for (int y = 0; y < rgba.block.h; ++y)
      for (int x = 0; x < rgba.block.w; ++x) {
        const uint8_t* p = &a[(static_cast<size_t>(y) * rgba.block.w + x) * 4];
        const uint8_t* q = &b[(static_cast<size_t>(y) * rgba.block.w + x) * 4];
        bool inside = x >= lo[y] && x < hi[y];
        mismatches += p[0] != q[2] || p[1] != q[1] || p[2] != q[0] || p[3] != q[3];
        mismatches += p[3] != (inside ? 255 : 0);
      }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(TurnedCopy, IsShownOnlyForTheShapeAndThePixelsItWasMadeFor) {
  Texture tex(8, 8, TextureFormat::RGB24);
  TurnedShape shape = turned(45, 8, 8);
  std::vector<uint8_t> pixels(static_cast<size_t>(shape.block.w) * shape.block.h * 4, 1);
  tex.swapTurnedCopy(shape, pixels, false);
  ASSERT_NE(tex.turnedCopyFor(shape), nullptr);
  EXPECT_EQ(tex.turnedCopyFor(turned(90, 8, 8)), nullptr);
  TurnedShape other = shape;
  other.order = PixelOrder::BGRA;
  EXPECT_EQ(tex.turnedCopyFor(other), nullptr);

  // A write not yet applied, an applied one and a new picture each leave it behind.
  tex.setPixel(1, 1, Color::white());
  EXPECT_EQ(tex.turnedCopyFor(shape), nullptr);
  tex.apply();
  EXPECT_EQ(tex.turnedCopyFor(shape), nullptr);
  pixels.assign(static_cast<size_t>(shape.block.w) * shape.block.h * 4, 2);
  tex.swapTurnedCopy(shape, pixels, false);
  ASSERT_NE(tex.turnedCopyFor(shape), nullptr);
  std::vector<uint8_t> picture = ramp(8, 8);
  ASSERT_TRUE(tex.swapPixels(picture));
  tex.apply();
  EXPECT_EQ(tex.turnedCopyFor(shape), nullptr);
}

}  // namespace
}  // namespace peekshot::engine
