#include <gtest/gtest.h>

#include <array>

#include "engine/render/turned_quad.h"
#include "os/video/sdl_backend.h"

namespace peekshot::os {

using namespace engine;
namespace {

// A picture whose left half is red and right half blue, top row first.
std::shared_ptr<Texture> halves(int w, int h) {
  auto tex = std::make_shared<Texture>(w, h);
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = x < w / 2 ? 255 : 0;
      p[2] = x < w / 2 ? 0 : 255;
      p[3] = 255;
    }
  tex->assign(w, h, rgba.data());
  return tex;
}

std::array<uint8_t, 4> pixel(RenderBackend& b, int x, int y) {
  std::vector<uint8_t> rgba;
  EXPECT_TRUE(b.readPixels({x, y, 1, 1}, rgba));
  return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// A camera picture turned a quarter and stretched over a tall phone screen: large turned
// quads are where the software renderer's triangle filler breaks down.
TEST(TurnedQuad, ALargeQuarterTurnDrawsTheWholePictureTurned) {
  std::string error;
  auto backend = createSoftwareBackend(1080, 1920, &error);
  ASSERT_TRUE(backend) << error;
  auto tex = halves(640, 480);
  backend->beginFrame({0, 0, 0, 1});
  // The picture's top edge runs down the right side of the screen: its left half (red)
  // lands at the top, its right half (blue) at the bottom.
  QuadDraw q{tex.get(), {0, 0, 640, 480}, {1080, 240}, {1080, 1680}, {0, 240}};
  backend->draw(q);
  EXPECT_EQ(pixel(*backend, 540, 600), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*backend, 540, 1300), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(pixel(*backend, 5, 245), (std::array<uint8_t, 4>{255, 0, 0, 255}));
  EXPECT_EQ(pixel(*backend, 1074, 1674), (std::array<uint8_t, 4>{0, 0, 255, 255}));
  // Nothing outside it.
  EXPECT_EQ(pixel(*backend, 540, 200), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  EXPECT_EQ(pixel(*backend, 540, 1720), (std::array<uint8_t, 4>{0, 0, 0, 255}));
  // Where the tiles meet, nothing is left out.
  for (int y = 250; y < 1670; y += 7) {
    auto p = pixel(*backend, 540, y);
    EXPECT_TRUE(p[0] == 255 || p[2] == 255) << y;
  }
}

// An eighth turn is not separable: the general path, with the corners of its bounding box
// left transparent.
TEST(TurnedQuad, AnEighthTurnFillsADiamondAndLeavesTheCornersClear) {
  auto tex = halves(100, 100);
  const float r = 70.71f;  // half the diagonal of a 100-pixel square
  QuadDraw q{tex.get(), {0, 0, 100, 100}, {100, 100 - r}, {100 + r, 100}, {100 - r, 100}};
  IntRect box = turnedQuadBounds(q, {0, 0, 400, 400});
  EXPECT_EQ(box, (IntRect{29, 29, 142, 142}));
  std::vector<uint8_t> out(static_cast<size_t>(box.w) * box.h * 4, 7);
  EXPECT_FALSE(resampleTurnedQuad(q, box, out.data(), box.w * 4));
  auto at = [&](int x, int y) { return &out[((y - box.y) * box.w + (x - box.x)) * 4]; };
  EXPECT_EQ(at(30, 30)[3], 0);      // a corner of the box: outside
  EXPECT_EQ(at(100, 60)[0], 255);   // up the diamond: the picture's left half
  EXPECT_EQ(at(100, 140)[2], 255);  // down it: the right half
  EXPECT_EQ(at(100, 140)[3], 255);
}

}  // namespace
}  // namespace peekshot::os
