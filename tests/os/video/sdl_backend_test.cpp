/*
 * Draws small known textures and solid fills through the software backend, reads the frame back
 * and compares bytes with values worked out on the CPU. The drawing tests share a fixture that
 * gives each a new 64 x 96 target cleared to opaque black, and small helpers build the texture,
 * the quad and the expected block. Later tests follow the texture's upload counter across draws,
 * then destroy backends and textures in a chosen order.
 */
#include "os/video/sdl_backend.h"

#include <gtest/gtest.h>

namespace peekshot::os {

using namespace engine;
namespace {

using Bytes = std::vector<uint8_t>;

// A 4 x 3 texture whose every pixel differs, with point filtering so draws are exact.
std::shared_ptr<Texture> checkerTexture() {
  auto tex = std::make_shared<Texture>(4, 3);
  Bytes rgba(4 * 3 * 4);
  // i is a byte offset, so it steps by 4 and the products wrap in the cast: at i = 16 red is 320 -
  // 256 = 64. Red alone already differs in all twelve texels. Alpha stays 255, so blending cannot
  // alter the bytes compared later.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = static_cast<uint8_t>(20 * i);
    rgba[i + 1] = static_cast<uint8_t>(255 - 10 * i);
    rgba[i + 2] = static_cast<uint8_t>(i * i);
    rgba[i + 3] = 255;
  }
  tex->assign(4, 3, rgba.data());
  tex->setFilter(FilterMode::Point);
  return tex;
}

// Three corners define the quad. It keeps a raw pointer, so the texture must outlive the draw.
QuadDraw axisAligned(Texture& tex, IntRect src, float x, float y, float scale) {
  return {&tex, src, {x, y}, {x + src.w * scale, y}, {x, y + src.h * scale}};
}

// What the texture region looks like drawn at an integer scale: each texel a block.
Bytes scaledRegion(const Texture& tex, IntRect src, int scale) {
  Bytes out;
  for (int y = 0; y < src.h * scale; ++y)
    for (int x = 0; x < src.w * scale; ++x) {
      // Integer division repeats each texel scale times: at scale 2, x = 0 and 1 take the first
      // column of src and x = 2 and 3 the second. Rows count from the top, as in the frame read
      // back.
      const uint8_t* p = tex.data() + ((src.y + y / scale) * tex.width() + src.x + x / scale) * 4;
      out.insert(out.end(), p, p + 4);
    }
  return out;
}

// A refused read is recorded as a failure without stopping the test.
Bytes read(RenderBackend& backend, IntRect r) {
  Bytes out;
  EXPECT_TRUE(backend.readPixels(r, out));
  return out;
}

class SoftwareBackend : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    backend = createSoftwareBackend(64, 96, &error);
    ASSERT_TRUE(backend) << error;
    // The blending and leak checks count on this opaque black background.
    backend->beginFrame({0, 0, 0, 1});
  }
  std::unique_ptr<RenderBackend> backend;
};

TEST_F(SoftwareBackend, DrawsTextureRegionsPixelExact) {
  EXPECT_EQ(backend->width(), 64);
  EXPECT_EQ(backend->height(), 96);
  auto tex = checkerTexture();
  struct Case {
    IntRect src;
    float x, y;
    int scale;
  } cases[] = {
      {{0, 0, 4, 3}, 10, 20, 1},
      {{0, 0, 4, 3}, 30, 40, 3},
      {{1, 1, 2, 2}, 5, 70, 2},
  };
  for (const Case& c : cases) {
    backend->draw(axisAligned(*tex, c.src, c.x, c.y, static_cast<float>(c.scale)));
    IntRect dst{static_cast<int>(c.x), static_cast<int>(c.y), c.src.w * c.scale, c.src.h * c.scale};
    EXPECT_EQ(read(*backend, dst), scaledRegion(*tex, c.src, c.scale))
        << "src " << c.src.x << "," << c.src.y << " scale " << c.scale;
  }
  // Nothing leaks outside the drawn quad.
  EXPECT_EQ(read(*backend, {9, 19, 1, 1}), (Bytes{0, 0, 0, 255}));
  // The first case covers x 10 to 13 and y 20 to 22, so this pixel and the one before it touch its
  // opposite corners diagonally.
  EXPECT_EQ(read(*backend, {14, 23, 1, 1}), (Bytes{0, 0, 0, 255}));
}

TEST_F(SoftwareBackend, TintsAndBlendsByAlpha) {
  auto tex = std::make_shared<Texture>(2, 2);
  tex->fill({1, 1, 1, 1});
  tex->apply();
  tex->setFilter(FilterMode::Point);
  QuadDraw quad = axisAligned(*tex, {0, 0, 2, 2}, 0, 0, 1);
  quad.tint = {1, 0.5f, 0, 1};
  backend->draw(quad);
  Bytes tinted = read(*backend, {0, 0, 1, 1});
  EXPECT_EQ(tinted[0], 255);
  // Half of 255 is 127.5, so rounding either way is accepted.
  EXPECT_NEAR(tinted[1], 128, 1);
  EXPECT_EQ(tinted[2], 0);

  backend->fillRect({10, 10, 4, 4}, {1, 1, 1, 0.5f});
  Bytes half = read(*backend, {11, 11, 1, 1});
  EXPECT_NEAR(half[0], 128, 1);
  // Half-transparent white over an opaque target leaves the target opaque.
  EXPECT_EQ(half[3], 255);
}

TEST_F(SoftwareBackend, BeginFrameClearsToTheColour) {
  backend->fillRect({0, 0, 64, 96}, {1, 1, 1, 1});
  backend->beginFrame({0, 0, 1, 1});
  EXPECT_EQ(read(*backend, {63, 95, 1, 1}), (Bytes{0, 0, 255, 255}));
}

TEST_F(SoftwareBackend, UploadsOnlyTheAppliedRectangle) {
  auto tex = checkerTexture();
  QuadDraw quad = axisAligned(*tex, {0, 0, 4, 3}, 0, 0, 1);
  backend->draw(quad);
  // The counter adds up over draws: 4 x 3 = 12 here, then one more for the single changed pixel.
  // assign needs no apply before its pixels are uploaded.
  EXPECT_EQ(tex->uploadedPixels, 12u);
  EXPECT_TRUE(tex->uploadRect().empty());

  backend->draw(quad);
  EXPECT_EQ(tex->uploadedPixels, 12u) << "an unchanged texture uploads nothing";

  tex->setPixel(3, 0, {1, 0, 1, 1});  // bottom-right corner
  backend->draw(quad);
  EXPECT_EQ(tex->uploadedPixels, 12u) << "writes stay invisible until apply";
  tex->apply();
  backend->draw(quad);
  EXPECT_EQ(tex->uploadedPixels, 13u);
  // setPixel counts rows from the bottom and readPixels from the top, so (3, 0) of the texture
  // shows at (3, 2).
  EXPECT_EQ(read(*backend, {3, 2, 1, 1}), (Bytes{255, 0, 255, 255}));

  // A resize makes a new copy, uploaded whole.
  Bytes big(8 * 8 * 4, 255);
  tex->assign(8, 8, big.data());
  backend->draw(axisAligned(*tex, {0, 0, 8, 8}, 0, 0, 1));
  EXPECT_EQ(tex->uploadedPixels, 13u + 64u);
  // This pixel lies beyond the old 4 x 3 extent.
  EXPECT_EQ(read(*backend, {7, 7, 1, 1}), (Bytes{255, 255, 255, 255}));
}

TEST(SoftwareBackendLifetime, TextureOutlivesItsBackendAndMovesToANewOne) {
  auto tex = checkerTexture();
  auto first = createSoftwareBackend(16, 16);
  first->draw(axisAligned(*tex, {0, 0, 4, 3}, 0, 0, 1));
  first.reset();  // the texture still holds the SDL copy's handle

  auto second = createSoftwareBackend(16, 16);
  second->beginFrame({0, 0, 0, 1});
  second->draw(axisAligned(*tex, {0, 0, 4, 3}, 0, 0, 1));
  // The handle left from the first backend must not be reused, so matching pixels show the second
  // one made its own copy.
  EXPECT_EQ(read(*second, {0, 0, 4, 3}), scaledRegion(*tex, {0, 0, 4, 3}, 1));
  second.reset();
  tex.reset();  // must not free anything twice
}

TEST(SoftwareBackendLifetime, RejectsBadSizesAndReads) {
  std::string error;
  EXPECT_FALSE(createSoftwareBackend(0, 10, &error));
  EXPECT_NE(error.find("0 x 10"), std::string::npos) << error;
  auto backend = createSoftwareBackend(8, 8);
  Bytes out;
  // Columns 4 to 8 are asked for, but the last one is 7.
  EXPECT_FALSE(backend->readPixels({4, 4, 5, 1}, out));
  EXPECT_FALSE(backend->readPixels({-1, 0, 1, 1}, out));
  EXPECT_FALSE(backend->readPixels({0, 0, 0, 1}, out));
  backend->draw({});  // no texture: nothing to do
}

}  // namespace
}  // namespace peekshot::os
