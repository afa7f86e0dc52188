// Labels dressed as the pictures' letters were (outline, shadow, a paling fill), and the
// font size that shrinks until another language's longer words fit their button.
#include "engine/ui/text_look.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace peekshot::engine {
namespace {

// Letters as solid blocks: each character `size` / 2 wide on an advance of 0.6 `size`, its
// ink from a fifth of the line down to its foot (the space above capitals); lines `size`
// apart; words wrap greedily at `wrapWidth`.
class BlockRasterizer : public TextRasterizer {
 public:
  std::shared_ptr<Texture> render(const std::string&, int size, const std::string& text,
                                  HorizontalAlign, int wrapWidth, std::string*) const override {
    ++renders;
    auto advance = [&](size_t chars) { return static_cast<int>(chars) * size * 6 / 10; };
    std::vector<std::string> lines;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
      if (lines.empty() ||
          (wrapWidth > 0 && advance(lines.back().size() + 1 + word.size()) > wrapWidth))
        lines.push_back(word);
      else
        lines.back() += " " + word;
    }
    size_t longest = 0;
    for (const auto& l : lines) longest = std::max(longest, l.size());
    int w = std::max(1, advance(longest)), h = std::max(1, static_cast<int>(lines.size()) * size);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
    for (size_t l = 0; l < lines.size(); ++l)
      for (size_t c = 0; c < lines[l].size(); ++c) {
        if (lines[l][c] == ' ') continue;
        for (int y = size / 5; y < size; ++y)
          for (int x = 0; x < size / 2; ++x)
            rgba[((l * size + y) * w + advance(c) + x) * 4 + 3] = 255;
      }
    auto t = std::make_shared<Texture>(w, h);
    t->assign(w, h, rgba.data());
    return t;
  }
  int lineHeight(const std::string&, int size) const override { return size; }
  mutable int renders = 0;
};

// A w x h block of full cover.
std::shared_ptr<Texture> block(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
  auto t = std::make_shared<Texture>(w, h);
  t->assign(w, h, rgba.data());
  return t;
}

Color at(const Texture& t, int x, int yFromTop) {
  const uint8_t* p = t.data() + (static_cast<size_t>(yFromTop) * t.width() + x) * 4;
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
}

// The rectangle of pixels that show.
IntRect covered(const Texture& t) {
  int x0 = t.width(), y0 = t.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x)
      if (at(t, x, y).a > 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  return x1 < 0 ? IntRect{} : IntRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void expectColor(Color got, Color want, const char* where) {
  EXPECT_NEAR(got.r, want.r, 0.01f) << where;
  EXPECT_NEAR(got.g, want.g, 0.01f) << where;
  EXPECT_NEAR(got.b, want.b, 0.01f) << where;
  EXPECT_NEAR(got.a, want.a, 0.01f) << where;
}

TEST(TextLookTest, ALabelIsOutlinedShadowedAndPalesTowardsItsFoot) {
  TextLook look;
  look.color = {1, 1, 1, 1};
  look.bottomColor = {0, 0, 1, 1};
  look.outline = 3;
  look.outlineColor = {1, 0, 0, 1};
  look.shadow = 2;
  look.shadowColor = {0, 1, 0, 1};
  auto dressed = dressText(*block(10, 6), look);
  ASSERT_TRUE(dressed);
  // The ink, then the outline and one more pixel each side; the shadow's drop both above
  // and below, so the ink sits in the middle.
  ASSERT_EQ(dressed->width(), 10 + 2 * 4);
  ASSERT_EQ(dressed->height(), 6 + 2 * (4 + 2));
  expectColor(at(*dressed, 8, 6), {1, 1, 1, 1}, "the ink's top row");
  expectColor(at(*dressed, 8, 11), {0, 0, 1, 1}, "the ink's foot");
  expectColor(at(*dressed, 2, 9), {1, 0, 0, 1}, "the outline beside the ink");
  expectColor(at(*dressed, 8, 4), {1, 0, 0, 1}, "the outline above the ink");
  expectColor(at(*dressed, 8, 16), {0, 1, 0, 1}, "the shadow below the outline");
  expectColor(at(*dressed, 8, 2), {1, 0, 0, 0}, "clear above: no shadow there");
  // The outline is round: the corner of its square stays clear.
  EXPECT_EQ(at(*dressed, 1, 3).a, 0.f);
}

TEST(TextLookTest, ATextWithoutInkGivesNothingToDraw) {
  std::vector<uint8_t> clear(4 * 4 * 4, 0);
  Texture glyphs(4, 4);
  glyphs.assign(4, 4, clear.data());
  EXPECT_EQ(dressText(glyphs, {}), nullptr);
  BlockRasterizer text;
  EXPECT_EQ(
      renderFitted(text, "font", 20, 5, " ", HorizontalAlign::Center, true, 100, 100, {}).texture,
      nullptr);
}

TEST(TextLookTest, ATextShrinksUntilItFitsItsRoom) {
  struct Case {
    const char* what;
    const char* text;
    bool wrap;
    int maxWidth, maxHeight;
    int size;  // the size it is drawn at, from 20 down to 6
  };
  const Case cases[] = {
      // 4 letters at 20: 4 * 12 = 48 - 2 wide, 16 high, plus the outline of 2 each side.
      {"one that fits keeps its size", "PLAY", false, 52, 30, 20},
      {"a longer word shrinks to the width", "NEUSTART", false, 52, 30, 10},
      {"too little height shrinks it too", "PLAY", false, 200, 12, 10},
      // 9 letters at 20 take 106: 70 / 106 of 20.
      {"a label keeps its line and shrinks", "ZUM TITEL", false, 70, 50, 12},
      {"a wrapping text takes two lines where they fit", "ZUM TITEL", true, 70, 50, 20},
      {"the smallest size stays, overflowing", "RECOMMENCER ENCORE", false, 10, 10, 6},
  };
  TextLook look;
  look.outline = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BlockRasterizer text;
    FittedText fitted = renderFitted(text, "font", 20, 6, c.text, HorizontalAlign::Center, c.wrap,
                                     c.maxWidth, c.maxHeight, look);
    ASSERT_TRUE(fitted.texture);
    EXPECT_EQ(fitted.pixelSize, c.size);
    if (c.size > 6) {
      // What shows of the picture, the letters and their outline, fits.
      IntRect shown = covered(*fitted.texture);
      EXPECT_LE(shown.w, c.maxWidth);
      EXPECT_LE(shown.h, c.maxHeight);
    }
    EXPECT_LE(text.renders, 6) << "a few tries reach the size";
  }
}

}  // namespace
}  // namespace peekshot::engine
