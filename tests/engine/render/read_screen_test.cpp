// The renderer's one read-back: a rectangle counted from the bottom comes back as a picture
// whose top row is the rectangle's highest, and what lies off the screen is transparent.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

namespace peekshot::engine {
namespace {

// A 4 x 3 output whose pixel at column x, row y (from the top) reads {x, y, 7, 255}; the
// screen sits centred in it with a bar of one column on each side when it is 2 wide.
class PatternBackend : public RenderBackend {
 public:
  int width() const override { return 4; }
  int height() const override { return 3; }
  void beginFrame(Color) override {}
  void draw(const QuadDraw&) override {}
  void fillRect(Rect, Color) override {}
  bool readPixels(IntRect r, std::vector<uint8_t>& rgba) override {
    reads.push_back(r);
    if (r.x < 0 || r.y < 0 || r.x + r.w > 4 || r.y + r.h > 3 || r.empty()) return false;
    rgba.clear();
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x)
        rgba.insert(rgba.end(), {uint8_t(x), uint8_t(y), 7, 255});
    return true;
  }
  void present() override {}
  std::vector<IntRect> reads;
};

struct Fixture {
  PatternBackend backend;
  ServiceSet services;
  StandardEngine engine{services, 1, &backend};
  Renderer& renderer() { return *engine.renderer(); }
};

std::vector<uint8_t> px(int x, int y) {
  return {uint8_t(x), uint8_t(y), 7, 255};
}

std::vector<uint8_t> at(const Bitmap& b, int i, int j) {
  auto p = b.rgba.begin() + (static_cast<size_t>(j) * b.width + i) * 4;
  return {p, p + 4};
}

TEST(ReadScreen, ABlockOnTheScreenComesBackTopRowFirstInPlace) {
  Fixture f;
  f.engine.setScreen({4, 3});
  // Columns 1-2, screen rows 1-2 from the bottom: output rows 0-1 from the top.
  std::optional<Bitmap> b = f.renderer().readScreen({1, 1, 2, 2});
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width, 2);
  EXPECT_EQ(b->height, 2);
  EXPECT_EQ(at(*b, 0, 0), px(1, 0));
  EXPECT_EQ(at(*b, 1, 1), px(2, 1));
  EXPECT_EQ(f.backend.reads, (std::vector<IntRect>{{1, 0, 2, 2}}));
  // The whole screen.
  b = f.renderer().readScreen();
  ASSERT_TRUE(b);
  EXPECT_EQ(at(*b, 3, 2), px(3, 2));
}

TEST(ReadScreen, ThePartOffTheScreenIsTransparentAndTheLetterboxIsSkipped) {
  Fixture f;
  f.engine.setScreen({2, 3});  // one bar column on each side of the output
  // From x -1 to 1 and y 2 to 4: the left column and the top two rows are off the screen.
  std::optional<Bitmap> b = f.renderer().readScreen({-1, 2, 2, 3});
  ASSERT_TRUE(b);
  ASSERT_EQ(b->rgba.size(), 2u * 3u * 4u);
  const std::vector<uint8_t> none{0, 0, 0, 0};
  for (int j = 0; j < 3; ++j) EXPECT_EQ(at(*b, 0, j), none) << j;
  EXPECT_EQ(at(*b, 1, 0), none);
  EXPECT_EQ(at(*b, 1, 1), none);
  // Screen pixel (0, 2) from the bottom is the output's column 1 (past the bar), row 0.
  EXPECT_EQ(at(*b, 1, 2), px(1, 0));
}

TEST(ReadScreen, NothingWhenNoneOfItIsOnTheScreenOrTheReadFails) {
  Fixture f;
  f.engine.setScreen({4, 3});
  EXPECT_FALSE(f.renderer().readScreen({4, 0, 2, 2}));
  EXPECT_FALSE(f.renderer().readScreen({0, -2, 2, 2}));
  EXPECT_FALSE(f.renderer().readScreen({0, 0, 0, 2}));
  EXPECT_TRUE(f.backend.reads.empty());
  f.engine.setScreen({6, 3});  // wider than the output: the backend refuses
  EXPECT_FALSE(f.renderer().readScreen({0, 0, 6, 3}));
}

}  // namespace
}  // namespace peekshot::engine
