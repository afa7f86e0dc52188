#include "os/video/scaled_copies.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/texture.h"

namespace peekshot::os {

using namespace engine;
namespace {

// Where output pixel i of n falls in a span of `length`: two texels and the second's weight
// in 1/256, the rule the copies follow.
struct Tap {
  int a, b, weight;
};
Tap tap(int i, int length, int n) {
  double s = std::clamp((i + 0.5) * length / n - 0.5, 0.0, static_cast<double>(length - 1));
  int a = static_cast<int>(s);
  return {a, std::min(a + 1, length - 1), static_cast<int>((s - a) * 256 + 0.5)};
}

// The copy's pixel, worked out texel by texel: four texels blended at once, rounded once.
std::vector<uint8_t> reference(const std::vector<uint8_t>& rgba, int tw, IntRect src, int w,
                               int h) {
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    Tap r = tap(y, src.h, h);
    for (int x = 0; x < w; ++x) {
      Tap c = tap(x, src.w, w);
      for (int ch = 0; ch < 4; ++ch) {
        auto at = [&](int tx, int ty) {
          return static_cast<uint32_t>(
              rgba[(static_cast<size_t>(src.y + ty) * tw + src.x + tx) * 4 + ch]);
        };
        uint32_t top = at(c.a, r.a) * (256 - c.weight) + at(c.b, r.a) * c.weight;
        uint32_t bottom = at(c.a, r.b) * (256 - c.weight) + at(c.b, r.b) * c.weight;
        out[(static_cast<size_t>(y) * w + x) * 4 + ch] =
            static_cast<uint8_t>((top * (256 - r.weight) + bottom * r.weight + 32768) >> 16);
      }
    }
  }
  return out;
}

// Resampled copies of random textures, read back through a software renderer, against the
// texel-by-texel rule: shrinking, growing, a region of a sheet, extreme values.
TEST(ScaledCopiesTest, CopiesMatchTheTexelByTexelBlend) {
  struct Case {
    int tw, th;
    IntRect src;
    int w, h;
  };
  const Case cases[] = {
      {64, 96, {0, 0, 64, 96}, 58, 87},    // a window a little smaller than the design
      {64, 96, {0, 0, 64, 96}, 108, 162},  // a larger one
      {40, 30, {7, 5, 20, 13}, 33, 9},     // a region of a sheet, squashed
      {5, 3, {0, 0, 5, 3}, 1, 1},          // down to one pixel
      {3, 2, {0, 0, 3, 2}, 31, 17},        // a tiny picture blown up
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.tw << "x" << c.th << " -> " << c.w << "x" << c.h);
    std::vector<uint8_t> rgba(static_cast<size_t>(c.tw) * c.th * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
      rgba[i] = i % 7 == 0 ? 255 : i % 11 == 0 ? 0 : static_cast<uint8_t>(random());
    Texture texture(c.tw, c.th);
    texture.assign(c.tw, c.th, rgba.data());

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_TRUE(target);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(renderer);
    {
      ScaledCopies copies(renderer);
      SDL_Texture* copy = copies.copy(texture, c.src, c.w, c.h);
      ASSERT_TRUE(copy);
      SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
      SDL_RenderCopy(renderer, copy, nullptr, nullptr);
      std::vector<uint8_t> drawn(static_cast<size_t>(c.w) * c.h * 4);
      ASSERT_EQ(
          SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, drawn.data(), c.w * 4),
          0);
      std::vector<uint8_t> want = reference(rgba, c.tw, c.src, c.w, c.h);
      size_t differing = 0;
      for (size_t i = 0; i < want.size(); ++i) differing += drawn[i] != want[i];
      EXPECT_EQ(differing, 0u);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
  }
}

}  // namespace
}  // namespace peekshot::os
