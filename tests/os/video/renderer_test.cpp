#include "engine/render/renderer.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/engine_components.h"
#include "engine/render/render_backend.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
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

std::shared_ptr<Texture> solid(int w, int h, Color c) {
  auto t = std::make_shared<Texture>(w, h);
  t->setFilter(FilterMode::Point);
  t->fill(c);
  t->apply();
  return t;
}

Object& spriteObject(Engine& engine, const std::string& name, SpriteRef sprite, Vec2 pos,
                     int order = 0) {
  Object& o = engine.createObject(name);
  o.setLocalPosition({pos.x, pos.y, 0});
  auto& r = o.add<SpriteRenderer>();
  r.sprite = std::move(sprite);
  r.setSortingOrder(order);
  engine.initialise(o);
  return o;
}

TEST(RendererOrderTest, SortingOrderThenHierarchyAndTheUiAboveTheWorld) {
  RecordingBackend backend;
  ServiceSet services;
  StandardEngine engine(services, 1, &backend);
  registerEngineComponents(engine.registry());
  auto tex = [](int i) { return solid(10, 10, {i / 10.f, 0, 0, 1}); };
  std::vector<std::shared_ptr<Texture>> t;
  for (int i = 0; i < 6; ++i) t.push_back(tex(i));

  // The canvas comes first in the hierarchy, yet its image is drawn last.
  Object& canvas = engine.createObject("CANVAS");
  canvas.add<Canvas>();
  engine.initialise(canvas);
  Object& img = engine.createObject("IMAGE");
  img.setParent(&canvas, false);
  img.add<RectTransform>().size = {20, 20};
  img.add<Image>().sprite = Sprite::create(t[0], {0, 0, 10, 10});
  engine.initialise(img);

  Object& front = spriteObject(engine, "FRONT", Sprite::create(t[1], {0, 0, 10, 10}), {0, 0}, 5);
  Object& parent = spriteObject(engine, "PARENT", Sprite::create(t[2], {0, 0, 10, 10}), {100, 0});
  Object& child = spriteObject(engine, "CHILD", Sprite::create(t[3], {0, 0, 10, 10}), {10, 0});
  child.setParent(&parent, false);
  spriteObject(engine, "BACK", Sprite::create(t[4], {0, 0, 10, 10}), {0, 0}, -1);
  spriteObject(engine, "HIDDEN", Sprite::create(t[5], {0, 0, 10, 10}), {0, 0}).setActive(false);
  (void)front;

  engine.step();
  std::vector<Texture*> order;
  for (auto& q : backend.quads) order.push_back(q.texture);
  EXPECT_EQ(order,
            (std::vector<Texture*>{t[4].get(), t[2].get(), t[3].get(), t[1].get(), t[0].get()}));

  // A 10 x 10 sprite at the world origin lands at the screen's centre, y down.
  const QuadDraw& q = backend.quads[3];
  EXPECT_FLOAT_EQ(q.topLeft.x, 315);
  EXPECT_FLOAT_EQ(q.topLeft.y, 475);
  EXPECT_FLOAT_EQ(q.topRight.x, 325);
  EXPECT_FLOAT_EQ(q.bottomLeft.y, 485);
  // The child follows its parent: (100 + 10, 0).
  EXPECT_FLOAT_EQ(backend.quads[2].topLeft.x, 320 + 110 - 5);
  // The image is stretched to its 20 x 20 rectangle.
  EXPECT_FLOAT_EQ(backend.quads[4].topRight.x - backend.quads[4].topLeft.x, 20);
}

TEST(RendererOrderTest, FlipMirrorsAboutThePivotAndSpriteRegionsCountFromTheBottom) {
  RecordingBackend backend;
  ServiceSet services;
  StandardEngine engine(services, 1, &backend);
  auto t = solid(64, 32, Color::white());
  // The lower-left 16 x 8 block, pivot at its bottom-left corner.
  Object& o = spriteObject(engine, "S", Sprite::create(t, {0, 0, 16, 8}, {0, 0}), {0, 0});
  o.get<SpriteRenderer>()->flipX = true;
  engine.step();
  ASSERT_EQ(backend.quads.size(), 1u);
  const QuadDraw& q = backend.quads[0];
  EXPECT_EQ(q.src, (IntRect{0, 24, 16, 8}));  // backend rows run top-down
  EXPECT_FLOAT_EQ(q.topLeft.x, 320);
  EXPECT_FLOAT_EQ(q.topRight.x, 304);
  EXPECT_FLOAT_EQ(q.topLeft.y, 472);
}

// A screen taller than 2:3 (a phone's, or a headless --size) shows the world through the
// design area only: actors coming in above it are not drawn in the band, while the
// interface, which spans the whole screen, is.
TEST(RendererDesignAreaTest, TheWorldIsClippedToTheDesignAreaAndTheInterfaceIsNot) {
  struct Case {
    int width, height;
    int band;  // rows above (and below) the design area
  };
  for (const Case& c : {Case{640, 1280, 160}, Case{320, 600, 60}, Case{640, 960, 0}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    std::string error;
    auto backend = createSoftwareBackend(c.width, c.height, &error);
    ASSERT_TRUE(backend) << error;
    ServiceSet services;
    StandardEngine engine(services, 1, backend.get());
    engine.setScreen({c.width, c.height});
    registerEngineComponents(engine.registry());
    const float ppu = static_cast<float>(c.width) / 640.f;
    // A red actor 100 units square across the design area's top edge, and on the left a
    // green interface strip from the top of the screen down.
    spriteObject(engine, "ACTOR", Sprite::create(solid(100, 100, {1, 0, 0, 1}), {0, 0, 100, 100}),
                 {0, 480});
    Object& canvas = engine.createObject("CANVAS");
    canvas.add<Canvas>();
    engine.initialise(canvas);
    Object& strip = engine.createObject("STRIP");
    strip.setParent(&canvas, false);
    auto& rt = strip.add<RectTransform>();
    rt.size = {40, static_cast<float>(c.height) / ppu};
    rt.setAnchoredPosition({-300, 0});
    auto& image = strip.add<Image>();
    image.color = {0, 1, 0, 1};
    image.drawWhenEmpty = true;
    engine.initialise(strip);
    engine.step();
    auto pixel = [&](int x, int y) {
      std::vector<uint8_t> px;
      EXPECT_TRUE(engine.renderer()->readPixels({x, y, 1, 1}, px));
      return px.size() == 4 ? std::array<int, 3>{px[0], px[1], px[2]} : std::array<int, 3>{};
    };
    const int mid = c.width / 2, top = c.band;  // the design area's first row
    using Rgb = std::array<int, 3>;
    EXPECT_EQ(pixel(mid, top + 2), (Rgb{255, 0, 0})) << "the actor's lower half, inside";
    if (c.band > 0) {
      EXPECT_EQ(pixel(mid, top - 2), (Rgb{0, 0, 0})) << "the actor's upper half, in the band";
      EXPECT_EQ(pixel(mid, 1), (Rgb{0, 0, 0}));
      EXPECT_EQ(pixel(static_cast<int>(20 * ppu), 1), (Rgb{0, 255, 0})) << "the interface";
    }
  }
}

// The masked-sprite tests draw for real, on the software backend.
class MaskedSpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    backend = createSoftwareBackend(640, 960, &error);
    ASSERT_TRUE(backend) << error;
    engine = std::make_unique<StandardEngine>(services, 1, backend.get());
    // A 64 x 64 red picture at the origin, shown only inside an 8 x 8 mask scaled to
    // the same 64 units; the mask starts closed.
    content = solid(64, 64, {1, 0, 0, 1});
    Object& c =
        spriteObject(*engine, "BG_CONTENT", Sprite::create(content, {0, 0, 64, 64}), {0, 0});
    contentRenderer = c.get<SpriteRenderer>();
    contentRenderer->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
    maskTexture = solid(8, 8, {0, 0, 0, 0});
    Object& m = engine->createObject("BG_MASK");
    m.setLocalScale({8, 8, 1});
    m.add<SpriteMask>().sprite = Sprite::create(maskTexture, {0, 0, 8, 8});
    engine->initialise(m);
  }
  // The frame's pixel at a world point (units = pixels here).
  Color at(Vec2 world) {
    std::vector<uint8_t> px;
    EXPECT_TRUE(engine->renderer()->readPixels(
        {static_cast<int>(320 + world.x), static_cast<int>(480 - world.y), 1, 1}, px));
    if (px.size() < 4) return {};
    return {px[0] / 255.f, px[1] / 255.f, px[2] / 255.f, px[3] / 255.f};
  }
  // Opens mask pixel (x, y) (8 units square each, from the picture's bottom-left).
  void open(int x, int y) { maskTexture->setPixel(x, y, Color::white()); }
  Vec2 centreOfMaskPixel(int x, int y) { return {-32 + x * 8 + 4.f, -32 + y * 8 + 4.f}; }
  uint64_t composed() const { return contentRenderer->maskCache()->composedPixels; }

  std::unique_ptr<RenderBackend> backend;
  ServiceSet services;
  std::unique_ptr<Engine> engine;
  std::shared_ptr<Texture> content, maskTexture;
  SpriteRenderer* contentRenderer = nullptr;
};

TEST_F(MaskedSpriteTest, ContentShowsOnlyWhereTheMaskIsOpen) {
  open(0, 0);
  open(7, 7);
  maskTexture->setPixel(3, 3, {1, 1, 1, 0.1f});  // below the 0.2 cutoff: still closed
  maskTexture->apply();
  engine->step();
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(0, 0)).r, 1);
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(7, 7)).r, 1);
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(3, 3)).r, 0);
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(1, 0)).r, 0);
  EXPECT_FLOAT_EQ(at({100, 100}).r, 0);
}

TEST_F(MaskedSpriteTest, RevealsBetweenFramesRecomposeOnlyTheChangedPart) {
  engine->step();
  uint64_t full = composed();
  EXPECT_EQ(full, 64u * 64u);

  // Two strokes before the next frame, far apart: both show, and the work is about the
  // pixels they cover (8 x 8 each, with a pixel of slack around).
  open(1, 1);
  maskTexture->apply();
  open(6, 2);
  maskTexture->apply();
  engine->step();
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(1, 1)).r, 1);
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(6, 2)).r, 1);
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(4, 2)).r, 0);
  EXPECT_LT(composed() - full, 64u * 64u / 2);

  // Nothing changed: nothing is recomposed.
  uint64_t before = composed();
  engine->step();
  EXPECT_EQ(composed(), before);

  // Moving the picture recomposes it all against the mask, which stays put: other
  // picture pixels now lie under the open mask pixels.
  contentRenderer->object().setLocalPosition({8, 0, 0});
  engine->step();
  EXPECT_EQ(composed() - before, 64u * 64u);
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(1, 1)).r, 1);
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(6, 2)).r, 1);
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(5, 2)).r, 0);
}

TEST_F(MaskedSpriteTest, WithoutAMaskOfItsSceneNothingIsShown) {
  open(0, 0);
  maskTexture->apply();
  engine->find("BG_MASK")->setActive(false);
  engine->step();
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(0, 0)).r, 0);
  contentRenderer->maskInteraction = SpriteMaskInteraction::None;
  engine->step();
  EXPECT_FLOAT_EQ(at(centreOfMaskPixel(3, 3)).r, 1);
}

TEST(MaskedSpriteCacheTest, StrokeByStrokeCompositionMatchesAFreshOne) {
  // Turned, scaled and offset against each other, so the changed rectangles map onto
  // slanted blocks of content pixels.
  auto content = std::make_shared<Texture>(100, 80);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 100; ++x) content->setPixel(x, y, {x / 100.f, y / 80.f, 0.5f, 1});
  content->apply();
  SpriteRef picture = Sprite::create(content, {0, 0, 100, 80}, {0.3f, 0.6f}, 1);
  auto maskTexture = std::make_shared<Texture>(64, 64);
  ServiceSet services;
  StandardEngine engine(services);
  Object& m = engine.createObject("BG_MASK");
  SpriteMask& mask = m.add<SpriteMask>();
  mask.sprite = Sprite::create(maskTexture, {0, 0, 64, 64}, {0.5f, 0.5f}, 0.5f);
  engine.initialise(m);
  Affine2 contentWorld = Affine2::trs({5, -3}, 30, {1.3f, 1.1f});
  Affine2 maskWorld = Affine2::trs({-4, 2}, -10, {1.05f, 0.95f});

  MaskedSpriteCache incremental;
  incremental.compose(picture, contentWorld, mask, maskWorld, true);
  for (int stroke = 0; stroke < 12; ++stroke) {
    int px = (stroke * 23) % 60, py = (stroke * 41) % 60;
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 5; ++x) maskTexture->setPixel(px + x, py + y, Color::white());
    maskTexture->apply();
    if (stroke % 3 == 0) continue;  // some strokes pile up before the next compose
    Texture* got = incremental.compose(picture, contentWorld, mask, maskWorld, true);
    MaskedSpriteCache fresh;
    Texture* want = fresh.compose(picture, contentWorld, mask, maskWorld, true);
    ASSERT_TRUE(got && want);
    size_t bytes = static_cast<size_t>(want->width()) * want->height() * 4;
    ASSERT_EQ(std::memcmp(got->data(), want->data(), bytes), 0) << "after stroke " << stroke;
  }
  EXPECT_LT(incremental.composedPixels, 100u * 80u * 4);
}

}  // namespace
}  // namespace peekshot::os
