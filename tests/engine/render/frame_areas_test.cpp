#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/damage.h"
#include "engine/render/frame_record.h"

namespace peekshot::engine {
namespace {

// A picture in memory drawn pixel by pixel (upright quads, nearest texel), which keeps its
// picture and redraws areas when asked to, and counts the pixels it paints.
class PixelBackend : public RenderBackend {
 public:
  PixelBackend(int w, int h, bool areas) : m_w(w), m_h(h), m_areas(areas) { resize(w, h); }
  void resize(int w, int h) {
    m_w = w;
    m_h = h;
    pixels.assign(static_cast<size_t>(w) * h * 4, 77);  // garbage until drawn
  }
  int width() const override { return m_w; }
  int height() const override { return m_h; }
  bool keepsFrame() const override { return m_areas && kept; }
  bool drawsAreas() const override { return m_areas; }
  void beginFrame(Color clear) override {
    ++fullFrames;
    m_clip = {0, 0, m_w, m_h};
    fill(m_clip, clear, false);
  }
  void beginArea(IntRect area, Color clear, bool covered) override {
    ++areas;
    m_clip = intersection(area, {0, 0, m_w, m_h});
    if (!covered) fill(m_clip, clear, false);
  }
  void endAreas() override { m_clip = {0, 0, m_w, m_h}; }
  // Honoured, so that a wrong limit shows as a wrong pixel.
  void limitNextDraw(IntRect visible) override {
    m_limit = visible;
    ++limits;
  }
  void draw(const QuadDraw& q) override {
    IntRect clip = takeLimit();
    const Texture& t = *q.texture;
    float x0 = q.topLeft.x, y0 = q.topLeft.y, x1 = q.topRight.x, y1 = q.bottomLeft.y;
    IntRect r = intersection(
        {static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
         static_cast<int>(std::lround(x1 - x0)), static_cast<int>(std::lround(y1 - y0))},
        clip);
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) {
        int u = q.src.x + static_cast<int>((x + 0.5f - x0) / (x1 - x0) * q.src.w);
        int v = q.src.y + static_cast<int>((y + 0.5f - y0) / (y1 - y0) * q.src.h);
        const uint8_t* p = t.data() + (static_cast<size_t>(v) * t.width() + u) * 4;
        Color c{p[0] / 255.f * q.tint.r, p[1] / 255.f * q.tint.g, p[2] / 255.f * q.tint.b,
                p[3] / 255.f * q.tint.a};
        put(x, y, c, q.blend);
      }
  }
  void fillRect(Rect rect, Color color) override {
    IntRect r{static_cast<int>(std::lround(rect.x)), static_cast<int>(std::lround(rect.y)),
              static_cast<int>(std::lround(rect.w)), static_cast<int>(std::lround(rect.h))};
    fill(intersection(r, takeLimit()), color, color.a < 1);
  }
  bool readPixels(IntRect rect, std::vector<uint8_t>& rgba) override {
    rgba.clear();
    for (int y = rect.y; y < rect.y + rect.h; ++y)
      for (int x = rect.x; x < rect.x + rect.w; ++x)
        for (int k = 0; k < 4; ++k)
          rgba.push_back(pixels[(static_cast<size_t>(y) * m_w + x) * 4 + k]);
    return true;
  }
  void present() override {
    ++presents;
    kept = true;
  }

  std::vector<uint8_t> pixels;
  bool kept = false;
  int fullFrames = 0, areas = 0, presents = 0, limits = 0;
  long painted = 0;

 private:
  IntRect takeLimit() {
    IntRect clip = m_limit ? intersection(*m_limit, m_clip) : m_clip;
    m_limit.reset();
    return clip;
  }
  void fill(IntRect r, Color c, bool blend) {
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) put(x, y, c, blend);
  }
  void put(int x, int y, Color c, bool blend) {
    ++painted;
    uint8_t* p = &pixels[(static_cast<size_t>(y) * m_w + x) * 4];
    float a = blend ? c.a : 1.f;
    const float src[4] = {c.r, c.g, c.b, 1.f};
    for (int k = 0; k < 4; ++k)
      p[k] = static_cast<uint8_t>(std::lround((src[k] * a + p[k] / 255.f * (1 - a)) * 255.f));
  }
  int m_w, m_h;
  bool m_areas;
  IntRect m_clip{};
  std::optional<IntRect> m_limit;
};

std::shared_ptr<Texture> solid(int w, int h, Color c) {
  auto t = std::make_shared<Texture>(w, h);
  t->fill(c);
  t->apply();
  return t;
}

QuadDraw at(const std::shared_ptr<Texture>& t, float x, float y, float w, float h,
            bool blend = true) {
  QuadDraw q{t.get(), {0, 0, t->width(), t->height()}, {x, y}, {x + w, y}, {x, y + h}};
  q.blend = blend;
  return q;
}

// One frame of a little scene: an opaque ground over part of the screen, a picture that a
// brush writes into, two sprites that can swap order, a half-transparent fill and an
// overlay drawn after the scene.
struct Scene {
  std::shared_ptr<Texture> ground = solid(80, 60, {0.2f, 0.6f, 0.2f, 1});
  std::shared_ptr<Texture> picture = solid(32, 32, {0, 0, 1, 1});
  std::shared_ptr<Texture> red = solid(10, 10, {1, 0, 0, 1});
  std::shared_ptr<Texture> grey = solid(12, 12, {0.5f, 0.5f, 0.5f, 0.6f});
  std::shared_ptr<Texture> banner = solid(20, 6, {1, 1, 0, 1});
  float redX = 10, greyX = 14;
  bool greyOnTop = true, showRed = true, shade = true, overlay = false;
  float overlayX = 0;

  void frame(RenderBackend& out, FrameRecord* record) {
    RenderBackend& to = record ? static_cast<RenderBackend&>(*record) : out;
    to.beginFrame({0.1f, 0.1f, 0.1f, 1});
    to.draw(at(ground, 0, 20, 78.6f, 60, false));  // its last column rounds off
    to.draw(at(picture, 40, 30, 64, 64));          // shown at twice its size, partly off the output
    if (greyOnTop && showRed) to.draw(at(red, redX, 25, 10, 10));
    to.draw(at(grey, greyX, 28, 12, 12));
    if (!greyOnTop && showRed) to.draw(at(red, redX, 25, 10, 10));
    if (shade) to.fillRect({0, 0, 100, 8}, {0, 0, 0, 0.5f});
    if (record) record->endFrame();
    if (overlay) to.draw(at(banner, overlayX, 2, 20, 6));
    to.present();
  }
};

// Every frame drawn in parts must equal the same frame drawn afresh.
void expectSameAsAFreshFrame(Scene& s, PixelBackend& kept, FrameRecord& record, const char* step) {
  s.frame(kept, &record);
  PixelBackend fresh(kept.width(), kept.height(), false);
  s.frame(fresh, nullptr);
  EXPECT_EQ(kept.pixels, fresh.pixels) << step;
}

TEST(FrameAreas, EachFrameDrawnInPartsShowsWhatAFreshOneShows) {
  PixelBackend out(100, 120, true);
  FrameRecord record(out);
  Scene s;
  expectSameAsAFreshFrame(s, out, record, "first frame");
  EXPECT_EQ(out.fullFrames, 1);

  long before = out.painted;
  s.redX = 16;  // moves under the half-transparent sprite
  expectSameAsAFreshFrame(s, out, record, "overlapping move");
  EXPECT_EQ(out.fullFrames, 1);
  EXPECT_LT(out.painted - before, 100 * 120 / 4);  // a small part of the output

  s.redX = 72;  // over the edge of the ground, which covers its areas all but a column
  expectSameAsAFreshFrame(s, out, record, "across the ground's edge");
  s.redX = 16;
  expectSameAsAFreshFrame(s, out, record, "back");
  s.greyOnTop = false;  // the same draws in another order
  expectSameAsAFreshFrame(s, out, record, "order swap");
  s.picture->setPixel(3, 3, {1, 1, 1, 1});  // a brush stroke inside the picture
  s.picture->apply();
  expectSameAsAFreshFrame(s, out, record, "texture change");
  s.greyOnTop = true;
  expectSameAsAFreshFrame(s, out, record, "order swap back");
  s.showRed = false;  // a draw goes from the middle of the list, one from its end
  expectSameAsAFreshFrame(s, out, record, "draw gone from the middle");
  s.shade = false;
  expectSameAsAFreshFrame(s, out, record, "draw gone from the end");
  s.showRed = true;
  expectSameAsAFreshFrame(s, out, record, "draw back");
  s.overlay = true;  // an overlay comes, moves over the sprites and goes
  expectSameAsAFreshFrame(s, out, record, "overlay comes");
  s.overlayX = 12;
  s.redX = 12;
  expectSameAsAFreshFrame(s, out, record, "overlay and sprite move");
  s.overlay = false;
  expectSameAsAFreshFrame(s, out, record, "overlay gone");
  EXPECT_EQ(out.fullFrames, 1);
  EXPECT_GT(out.areas, 0);

  int presents = out.presents;
  s.frame(out, &record);  // nothing changed: neither drawn nor presented
  EXPECT_EQ(out.presents, presents);
}

// A picture across the output that changes every frame under opaque bars drawn after it
// (a camera's preview): it is drawn, and redrawn, only between the bars, in one area
// rather than as a whole frame although most of the output changes.
TEST(FrameAreas, APictureChangingUnderBarsIsRedrawnOnlyWhereItShows) {
  PixelBackend out(100, 120, true);
  FrameRecord record(out);
  auto picture = solid(50, 60, {0, 0, 1, 1});
  auto mark = solid(4, 4, {1, 1, 0, 1});
  auto frame = [&](RenderBackend& to, FrameRecord* rec, float markX) {
    RenderBackend& b = rec ? static_cast<RenderBackend&>(*rec) : to;
    b.beginFrame({0.1f, 0.1f, 0.1f, 1});
    b.draw(at(picture, -10, -10, 120, 140, false));  // past every edge
    b.draw(at(mark, markX, 3, 4, 4));                // above the band, under the bar
    b.fillRect({0, 0, 100, 30}, {0.3f, 0.3f, 0.3f, 1});
    b.fillRect({0, 95, 100, 25}, {0.3f, 0.3f, 0.3f, 1});
    b.fillRect({0, 50, 100, 4}, {1, 1, 1, 0.5f});  // a see-through line across
    if (rec) rec->endFrame();
    b.present();
  };
  frame(out, &record, 10);
  EXPECT_GT(out.limits, 0);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    picture->fill({0.2f * k, 0.1f, 1 - 0.2f * k, 1});
    picture->apply();
    long before = out.painted;
    frame(out, &record, 10.f + 20 * k);
    PixelBackend fresh(100, 120, false);
    frame(fresh, nullptr, 10.f + 20 * k);  // the same frame drawn afresh, with no record
    EXPECT_EQ(out.pixels, fresh.pixels);
    EXPECT_EQ(out.fullFrames, 1);
    // Less than one pass over the output: drawn whole, the frame paints it twice over.
    EXPECT_LT(out.painted - before, 100 * 120);
  }
}

TEST(FrameAreas, ALostOrResizedOutputGetsAFullFrame) {
  PixelBackend out(100, 120, true);
  FrameRecord record(out);
  Scene s;
  s.frame(out, &record);
  out.kept = false;  // a window event: the picture is gone
  s.redX = 30;
  expectSameAsAFreshFrame(s, out, record, "lost");
  EXPECT_EQ(out.fullFrames, 2);
  out.resize(90, 100);
  out.kept = true;  // a new size may still keep the old rows, but not the new frame
  expectSameAsAFreshFrame(s, out, record, "resized");
  EXPECT_EQ(out.fullFrames, 3);
}

TEST(FrameAreas, AReadUnderAMovedOverlaySeesTheSceneAlone) {
  PixelBackend out(100, 120, true);
  FrameRecord record(out);
  Scene s;
  s.overlay = true;
  s.frame(out, &record);
  // The same scene, read before its overlay: the banner's pixels are the scene's again.
  record.beginFrame({0.1f, 0.1f, 0.1f, 1});
  Scene bare = s;
  bare.overlay = false;
  PixelBackend fresh(100, 120, false);
  bare.frame(fresh, nullptr);
  s.overlay = false;
  s.frame(out, &record);
  EXPECT_EQ(out.pixels, fresh.pixels);
}

TEST(Damage, CoversEveryMarkedCellOnceInFewRectangles) {
  Damage d(100, 50);
  EXPECT_TRUE(d.empty());
  d.add({-10, -10, 5, 5});  // off the output
  EXPECT_TRUE(d.empty());
  d.add({2, 2, 20, 20});    // cells 0-1 x 0-1
  d.add({40, 2, 5, 40});    // cells 2 x 0-2
  d.add({95, 45, 30, 30});  // clipped to the corner
  std::vector<IntRect> rects = d.rects();
  std::vector<int> cover(100 * 50, 0);
  for (IntRect r : rects)
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) ++cover[y * 100 + x];
  EXPECT_EQ(*std::max_element(cover.begin(), cover.end()), 1);
  EXPECT_EQ(cover[3 * 100 + 3], 1);
  EXPECT_EQ(cover[40 * 100 + 40], 1);
  EXPECT_EQ(cover[49 * 100 + 99], 1);
  EXPECT_EQ(cover[40 * 100 + 3], 0);
  EXPECT_EQ(rects.size(), 3u);
  EXPECT_NEAR(d.share(), 11.0 / (7 * 4), 1e-9);  // 7 x 4 cells, the last block on four
}

}  // namespace
}  // namespace peekshot::engine
