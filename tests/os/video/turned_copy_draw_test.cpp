#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/turned_quad.h"
#include "os/video/sdl_backend.h"
#include "support/turned_quads.h"

namespace peekshot::os {

using namespace engine;
namespace {

constexpr int kSide = 300;
const Color kBackground{0.2f, 0.4f, 0.6f, 1};

std::shared_ptr<Texture> ramp(int w, int h, int seed) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x * 3 + seed), p[1] = static_cast<uint8_t>(y * 5);
      p[2] = static_cast<uint8_t>(x + y * 7 + seed), p[3] = 255;
    }
  auto tex = std::make_shared<Texture>(w, h, TextureFormat::RGB24);
  tex->assign(w, h, rgba.data());
  return tex;
}

QuadDraw turned(Texture& tex, float degrees) {
  QuadDraw q = test::turnedQuad(tex, {150, 150}, tex.width() / 2.f, tex.height() / 2.f, degrees);
  q.blend = false;
  return q;
}

// The whole output after drawing `q` over the background.
std::vector<uint8_t> drawn(RenderBackend& b, const QuadDraw& q) {
  b.beginFrame(kBackground);
  b.draw(q);
  std::vector<uint8_t> rgba;
  EXPECT_TRUE(b.readPixels({0, 0, kSide, kSide}, rgba));
  return rgba;
}

// What the quad must look like: each pixel whose centre lies inside takes its texel, the
// others keep the background.
std::vector<uint8_t> expected(const QuadDraw& q) {
  std::vector<uint8_t> out(static_cast<size_t>(kSide) * kSide * 4);
  for (size_t i = 0; i < out.size(); i += 4) {
    out[i] = 51, out[i + 1] = 102, out[i + 2] = 153, out[i + 3] = 255;
  }
  IntRect r = turnedQuadBounds(q, {0, 0, kSide, kSide});
  std::vector<uint8_t> block(static_cast<size_t>(r.w) * r.h * 4);
  resampleTurnedQuad(q, r, block.data(), r.w * 4);
  for (int y = 0; y < r.h; ++y)
    for (int x = 0; x < r.w; ++x) {
      const uint8_t* p = &block[(static_cast<size_t>(y) * r.w + x) * 4];
      if (p[3] == 255)
        std::copy(p, p + 4, &out[(static_cast<size_t>(r.y + y) * kSide + r.x + x) * 4]);
    }
  return out;
}

int differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); i += 4)
    n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return a.size() == b.size() ? n : -1;
}

// An opaque picture turned by other than a quarter is copied inside its edges and blended
// along them; drawn again unchanged it comes from the copy it kept. Both look as a plain
// resample over the background does.
TEST(TurnedCopyDraw, ATurnedOpaquePictureLooksTheSameDrawnOnceOrFromItsKeptCopy) {
  std::string error;
  auto backend = createSoftwareBackend(kSide, kSide, &error);
  ASSERT_TRUE(backend) << error;
  for (float degrees : {30.f, 45.f, 90.f, 160.f, 315.f}) {
    SCOPED_TRACE(degrees);
    auto tex = ramp(180, 100, 0);
    QuadDraw q = turned(*tex, degrees);
    std::vector<uint8_t> want = expected(q);
    EXPECT_EQ(differences(drawn(*backend, q), want), 0);  // resampled in the draw
    EXPECT_EQ(differences(drawn(*backend, q), want), 0);  // the second: the copy is made
    EXPECT_EQ(differences(drawn(*backend, q), want), 0);  // from the copy
  }
}

// An overlay that is mostly see-through, kept turned, is drawn only where it shows, and
// looks as it did drawn whole.
TEST(TurnedCopyDraw, ASeeThroughOverlayLooksTheSameFromTheFewPartsItKeeps) {
  std::string error;
  auto backend = createSoftwareBackend(kSide, kSide, &error);
  ASSERT_TRUE(backend) << error;
  const int w = 200, h = 200;
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 0);
  auto put = [&](int x, int y, uint8_t alpha) {
    uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = 255, p[1] = 255, p[2] = static_cast<uint8_t>(x), p[3] = alpha;
  };
  for (int i = 0; i < w; ++i) put(i, 60, 90), put(100, i, 60);              // a cross
  for (int i = 0; i < 30; ++i) put(5 + i, 190, 255), put(5, 160 + i, 255);  // a corner
  put(190, 3, 1);  // a lone, nearly clear pixel
  auto overlay = std::make_shared<Texture>(w, h);
  overlay->assign(w, h, rgba.data());
  for (float degrees : {90.f, 45.f}) {
    SCOPED_TRACE(degrees);
    auto photo = ramp(180, 100, 0);
    auto both = [&] {
      backend->beginFrame(kBackground);
      backend->draw(turned(*photo, 0.5f));
      backend->draw(turned(*overlay, degrees));
      std::vector<uint8_t> out;
      EXPECT_TRUE(backend->readPixels({0, 0, kSide, kSide}, out));
      return out;
    };
    std::vector<uint8_t> whole = both();
    EXPECT_EQ(differences(both(), whole), 0);
    EXPECT_EQ(differences(both(), whole), 0);
  }
}

// The copy a texture keeps belongs to its pixels: a change shows at once.
TEST(TurnedCopyDraw, APictureThatChangesIsNeverDrawnFromAnOldCopy) {
  std::string error;
  auto backend = createSoftwareBackend(kSide, kSide, &error);
  ASSERT_TRUE(backend) << error;
  auto tex = ramp(180, 100, 0);
  QuadDraw q = turned(*tex, 45);
  drawn(*backend, q);
  drawn(*backend, q);
  // The same size, new pixels: swapped in as a camera hands over its frames.
  auto next = ramp(180, 100, 40);
  std::vector<uint8_t> pixels(next->data(), next->data() + 180 * 100 * 4);
  ASSERT_TRUE(tex->swapPixels(pixels));
  tex->apply();
  EXPECT_EQ(differences(drawn(*backend, q), expected(q)), 0);
  // Written pixel by pixel.
  for (int x = 0; x < 180; ++x) tex->setPixel(x, 50, Color{1, 0, 0, 1});
  tex->apply();
  EXPECT_EQ(differences(drawn(*backend, q), expected(q)), 0);
}

}  // namespace
}  // namespace peekshot::os
