// The cheap draw paths: solid rectangles through the backend's fill, opaque pictures
// copied instead of blended, and the masked picture composed at its on-screen size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/drawable.h"
#include "engine/render/render_backend.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/texture.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "os/video/sdl_backend.h"

namespace peekshot::os {

using namespace engine;
namespace {

// Records the frame's quads.
class RecordingBackend : public RenderBackend {
 public:
  int width() const override { return 640; }
  int height() const override { return 960; }
  void beginFrame(Color) override { quads.clear(); }
  void draw(const QuadDraw& q) override { quads.push_back(q); }
  void fillRect(Rect, Color) override {}
  bool readPixels(IntRect, std::vector<uint8_t>&) override { return false; }
  void present() override {}
  std::vector<QuadDraw> quads;
};

std::vector<uint8_t> frame(RenderBackend& backend) {
  std::vector<uint8_t> px;
  EXPECT_TRUE(backend.readPixels({0, 0, backend.width(), backend.height()}, px));
  return px;
}

TEST(FillPath, MatchesTheStretchedTexelItReplacesWithinRounding) {
  struct Case {
    const char* what;
    Rect local;
    Affine2 world;
    Color color;
  };
  const Case cases[] = {
      {"opaque", {-20, -10, 30, 12}, {}, {0.9f, 0.2f, 0.1f, 1}},
      {"a translucent band", {-32, 20, 64, 10}, {}, {0.06f, 0.05f, 0.18f, 0.55f}},
      {"fractional edges", {-13.3f, -7.6f, 20.7f, 9.45f}, {}, {0.2f, 0.8f, 0.4f, 0.7f}},
      {"scaled and flipped", {0, 0, 10, 6}, Affine2::trs({3, -4}, 0, {-1.5f, 2}), {1, 1, 0, 0.4f}},
      {"under a pixel wide", {0, 0, 0.4f, 20}, {}, {1, 1, 1, 1}},
      {"fully transparent", {-10, -10, 20, 20}, {}, {1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    std::unique_ptr<RenderBackend> oldPath = createSoftwareBackend(64, 64);
    std::unique_ptr<RenderBackend> newPath = createSoftwareBackend(64, 64);
    ASSERT_TRUE(oldPath && newPath);
    Texture white(1, 1);
    white.fill(Color::white());
    white.apply();
    white.setFilter(FilterMode::Point);
    for (RenderBackend* b : {oldPath.get(), newPath.get()}) {
      ServiceSet services;
      StandardEngine engine(services, 1, b);
      engine.setScreen({64, 64});
      b->beginFrame({0.3f, 0.5f, 0.7f, 1});
      RenderContext ctx(engine, *b, white);
      // The cases are written in pixels.
      float k = 1 / engine.pixelsPerUnit();
      Affine2 world = Affine2{k, 0, 0, k, 0, 0} * c.world;
      if (b == oldPath.get())
        ctx.drawRegion(white, {0, 0, 1, 1}, c.local, world, c.color);
      else
        ctx.fillRect(c.local, world, c.color);
    }
    std::vector<uint8_t> a = frame(*oldPath), b = frame(*newPath);
    ASSERT_EQ(a.size(), b.size());
    int worst = 0;
    size_t where = 0;
    for (size_t i = 0; i < a.size(); ++i)
      if (int d = std::abs(a[i] - b[i]); d > worst) worst = d, where = i;
    EXPECT_LE(worst, 2) << c.what << ": pixel " << where / 4 % 64 << ", " << where / 4 / 64;
  }
}

TEST(FillPath, OnlyATurnedRectangleStaysAQuad) {
  RecordingBackend backend;
  ServiceSet services;
  StandardEngine engine(services, 1, &backend);
  Texture white(1, 1);
  RenderContext ctx(engine, backend, white);
  backend.beginFrame({});
  ctx.fillRect({0, 0, 10, 10}, Affine2::trs({5, 5}, 0, {2, -1}), Color::white());
  EXPECT_TRUE(backend.quads.empty());
  ctx.fillRect({0, 0, 10, 10}, Affine2::trs({5, 5}, 30, {1, 1}), Color::white());
  EXPECT_EQ(backend.quads.size(), 1u);
}

TEST(TextureOpacity, FollowsTheWrites) {
  Texture rgb(4, 4, TextureFormat::RGB24);
  EXPECT_TRUE(rgb.opaque());
  rgb.setPixel(1, 1, {1, 0, 0, 0});  // RGB keeps its alpha at 255
  EXPECT_TRUE(rgb.opaque());

  Texture t(4, 4);
  EXPECT_FALSE(t.opaque());  // starts transparent
  t.fill({0, 0, 1, 1});
  EXPECT_TRUE(t.opaque());
  t.setPixel(0, 0, {1, 1, 1, 1});
  EXPECT_TRUE(t.opaque());
  t.setPixel(0, 0, {1, 1, 1, 0.5f});
  EXPECT_FALSE(t.opaque());
  t.fill({0, 0, 1, 1});
  uint32_t clear = 0;
  t.setPixels32(2, 2, 1, 1, &clear);
  EXPECT_FALSE(t.opaque());

  std::vector<uint8_t> solid(2 * 2 * 4, 255);
  t.assign(2, 2, solid.data());
  EXPECT_TRUE(t.opaque());
  solid[7] = 10;
  t.assign(2, 2, solid.data());
  EXPECT_FALSE(t.opaque());
  t.fill({0, 0, 0, 1});
  t.touchRaw({0, 0, 1, 1});  // a raw write may have put in any alpha
  EXPECT_FALSE(t.opaque());
}

// A 64 x 64 picture scaled 1.25 (80 x 80 on screen) under an 8 x 8 mask of the same size.
class ScreenComposition : public ::testing::Test {
 protected:
  void SetUp() override {
    content = std::make_shared<Texture>(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) content->setPixel(x, y, {x / 64.f, y / 64.f, 0.5f, 1});
    content->apply();
    picture = Sprite::create(content, {0, 0, 64, 64});
    maskTexture = std::make_shared<Texture>(8, 8);
    Object& m = engine.createObject("BG_MASK");
    mask = &m.add<SpriteMask>();
    mask->sprite = Sprite::create(maskTexture, {0, 0, 8, 8}, {0.5f, 0.5f}, 0.1f);
    engine.initialise(m);
  }
  void openAll() {
    maskTexture->fill(Color::white());
    maskTexture->apply();
  }
  Texture* compose(MaskedSpriteCache& cache, const Affine2& maskWorld = {}) {
    return cache.compose(picture, contentWorld, *mask, maskWorld, true, &screen);
  }

  ServiceSet services;
  StandardEngine engine{services};
  std::shared_ptr<Texture> content, maskTexture;
  SpriteRef picture;
  SpriteMask* mask = nullptr;
  Affine2 contentWorld = Affine2::trs({0, 0}, 0, {1.25f, 1.25f});
  // Units are pixels, y up, the origin at the middle of a 640 x 960 screen.
  ScreenPlacement screen{{1, 0, 0, -1, 320, 480}, 640, 960};
};

TEST_F(ScreenComposition, IsTheSizeItIsShownAndDrawnOneToOne) {
  openAll();
  MaskedSpriteCache cache;
  Texture* t = compose(cache);
  ASSERT_TRUE(t);
  EXPECT_TRUE(cache.onScreen());
  EXPECT_EQ(cache.screenRect(), (IntRect{280, 440, 80, 80}));
  EXPECT_EQ(t->width(), 80);
  EXPECT_EQ(t->height(), 80);

  RecordingBackend backend;
  cache.drawOnScreen(backend, Color::white());
  // Wholly open and opaque: one unblended quad per row of 32-pixel tiles, each 1:1.
  ASSERT_EQ(backend.quads.size(), 3u);
  for (const QuadDraw& q : backend.quads) {
    EXPECT_FALSE(q.blend);
    EXPECT_EQ(q.src.w, 80);
    EXPECT_FLOAT_EQ(q.topRight.x - q.topLeft.x, static_cast<float>(q.src.w));
    EXPECT_FLOAT_EQ(q.bottomLeft.y - q.topLeft.y, static_cast<float>(q.src.h));
    EXPECT_FLOAT_EQ(q.topLeft.y, 440.f + q.src.y);
  }

  // Closing the mask's top-left pixel (10 x 10 screen pixels) leaves that tile partly
  // open: it alone is blended. A translucent tint blends everything.
  maskTexture->setPixel(0, 7, {0, 0, 0, 0});
  maskTexture->apply();
  compose(cache);
  backend.quads.clear();
  cache.drawOnScreen(backend, Color::white());
  ASSERT_EQ(backend.quads.size(), 4u);
  EXPECT_TRUE(backend.quads[0].blend);
  EXPECT_EQ(backend.quads[0].src, (IntRect{0, 0, 32, 32}));
  for (size_t i = 1; i < backend.quads.size(); ++i) EXPECT_FALSE(backend.quads[i].blend);
  backend.quads.clear();
  cache.drawOnScreen(backend, {1, 1, 1, 0.5f});
  for (const QuadDraw& q : backend.quads) EXPECT_TRUE(q.blend);

  // Closed: nothing to draw.
  maskTexture->fill({0, 0, 0, 0});
  maskTexture->apply();
  compose(cache);
  backend.quads.clear();
  cache.drawOnScreen(backend, Color::white());
  EXPECT_TRUE(backend.quads.empty());
}

TEST_F(ScreenComposition, StrokeByStrokeMatchesAFreshOne) {
  // Straight and turned masks: the fast path for the one, the general one for the other.
  for (float degrees : {0.f, 25.f}) {
    Affine2 maskWorld = Affine2::trs({3, -2}, degrees, {1.1f, 0.9f});
    maskTexture->fill({0, 0, 0, 0});
    maskTexture->apply();
    MaskedSpriteCache incremental;
    ASSERT_TRUE(compose(incremental, maskWorld));
    uint64_t full = incremental.composedPixels;
    for (int stroke = 0; stroke < 10; ++stroke) {
      maskTexture->setPixel((stroke * 3) % 8, (stroke * 5) % 8, Color::white());
      maskTexture->apply();
      if (stroke % 3 == 0) continue;  // some strokes pile up before the next compose
      Texture* got = compose(incremental, maskWorld);
      MaskedSpriteCache fresh;
      Texture* want = compose(fresh, maskWorld);
      ASSERT_TRUE(got && want);
      ASSERT_EQ(std::memcmp(got->data(), want->data(), size_t{80} * 80 * 4), 0)
          << degrees << " degrees, after stroke " << stroke;
      RecordingBackend a, b;
      incremental.drawOnScreen(a, Color::white());
      fresh.drawOnScreen(b, Color::white());
      ASSERT_EQ(a.quads.size(), b.quads.size()) << "the tiles follow the strokes";
      for (size_t i = 0; i < a.quads.size(); ++i) EXPECT_EQ(a.quads[i].blend, b.quads[i].blend);
    }
    EXPECT_LT(incremental.composedPixels - full, uint64_t{80} * 80 * 4) << degrees;
  }
}

TEST_F(ScreenComposition, SamplesThePictureAndFallsBackWhenTurned) {
  openAll();
  MaskedSpriteCache cache;
  Texture* t = compose(cache);
  ASSERT_TRUE(t);
  // Screen pixel (x, y) of the composition samples the picture at ((x + 0.5) / 1.25 - 0.5)
  // texels from the left: the red channel (x / 64) rises steadily across a row.
  auto red = [&](int x, int y) { return t->data()[(static_cast<size_t>(y) * 80 + x) * 4]; };
  for (int x = 1; x < 80; ++x) EXPECT_GE(red(x, 40), red(x - 1, 40));
  EXPECT_NEAR(red(40, 40), (40.5f / 1.25f - 0.5f) / 64.f * 255.f, 1.5f);

  // A turned picture is composed at its own resolution, for the backend to draw turned.
  contentWorld = Affine2::trs({0, 0}, 10, {1.25f, 1.25f});
  t = compose(cache);
  ASSERT_TRUE(t);
  EXPECT_FALSE(cache.onScreen());
  EXPECT_EQ(t->width(), 64);

  // Wholly off screen: nothing to show.
  contentWorld = Affine2::trs({1000, 0}, 0, {1.25f, 1.25f});
  EXPECT_EQ(compose(cache), nullptr);
}

}  // namespace
}  // namespace peekshot::os
