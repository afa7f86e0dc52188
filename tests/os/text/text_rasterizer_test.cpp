/*
 * Calls the text rasterizer directly, without an engine, and checks the size, pixels and alignment
 * of the textures it returns. Expected sizes come from other renders or from lineHeight, not from
 * fixed numbers, so the tests do not depend on the font's exact metrics. The fixture looks up the
 * font once per test and skips the test when there is none.
 */
#include "engine/services/text_rasterizer.h"
#include "support/test_codec.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace peekshot::os {

using namespace engine;
namespace {

std::string fontPath() {
  for (const char* p : {PEEKSHOT_SOURCE_ASSETS "/fonts/DejaVuSans-Bold.ttf",
                        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})
    if (std::filesystem::exists(p)) return p;
  return {};
}

class TextRasterizerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font = fontPath();
    if (font.empty()) GTEST_SKIP() << "no DejaVuSans-Bold.ttf in the assets or the system fonts";
  }
  // The size is fixed at 24, the same as in the tests' lineHeight calls, so heights can be
  // compared directly.
  std::shared_ptr<Texture> render(const std::string& text,
                                  HorizontalAlign align = HorizontalAlign::Left, int wrap = 0) {
    std::string error;
    auto tex = peekshot::test::text().render(font, 24, text, align, wrap, &error);
    EXPECT_TRUE(tex) << error;
    return tex;
  }
  std::string font;
};

// Mean x of the covered pixels in raw rows [y0, y1), or -1 when none is covered.
float coverageCentre(const Texture& tex, int y0, int y1) {
  double sum = 0, weight = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < tex.width(); ++x) {
      // Pixels are four bytes with alpha last. In a texture 10 wide, the alpha of x 2, y 1 is at
      // (1 * 10 + 2) * 4 + 3 = 51. Using it as the weight lets faint edge pixels count for little.
      uint8_t a = tex.data()[(y * tex.width() + x) * 4 + 3];
      sum += static_cast<double>(a) * x;
      weight += a;
    }
  return weight > 0 ? static_cast<float>(sum / weight) : -1.f;
}

TEST_F(TextRasterizerTest, StacksLinesOneLineHeightApart) {
  const int line = peekshot::test::text().lineHeight(font, 24);
  ASSERT_GT(line, 0);
  auto one = render("A");
  // Subtracting the height of one line cancels anything a texture adds just once. "A\n\nB" has
  // three lines with the blank one, so it is two line heights taller, and "\r\n" counts as a
  // single break.
  for (auto [text, lines] : {std::pair{"A\nBB", 2}, {"A\n\nB", 3}, {"A\r\nBB", 2}}) {
    auto tex = render(text);
    EXPECT_EQ(tex->height() - one->height(), (lines - 1) * line) << text;
  }
  auto twoLines = render("A\nBB");
  EXPECT_GT(twoLines->width(), one->width()) << "as wide as its widest line";
  EXPECT_EQ(twoLines->filter(), FilterMode::Bilinear);
  EXPECT_EQ(twoLines->wrap(), WrapMode::Clamp);
}

TEST_F(TextRasterizerTest, GlyphsAreWhiteCoverageOnTransparency) {
  auto tex = render("A\nBB");
  int covered = 0, opaque = 0;
  for (int i = 0; i < tex->width() * tex->height(); ++i) {
    const uint8_t* p = tex->data() + i * 4;
    // The bitwise AND is 255 only if all three colours are. Transparent pixels must be white too,
    // so that bilinear filtering does not darken the edges of glyphs.
    EXPECT_EQ(p[0] & p[1] & p[2], 255) << "pixel " << i;
    covered += p[3] > 0;
    opaque += p[3] == 255;
  }
  EXPECT_GT(opaque, 0);
  EXPECT_LT(covered, tex->width() * tex->height()) << "the gaps stay transparent";
}

TEST_F(TextRasterizerTest, AlignsEachLineWithinTheWidest) {
  const int line = peekshot::test::text().lineHeight(font, 24);
  // Only the rows of the first line are measured. "WWWW" sets the width of the texture, which
  // leaves the narrow "i" room to move from the left quarter to the middle and the right quarter.
  float left = coverageCentre(*render("i\nWWWW", HorizontalAlign::Left), 0, line);
  float centre = coverageCentre(*render("i\nWWWW", HorizontalAlign::Center), 0, line);
  auto rightTex = render("i\nWWWW", HorizontalAlign::Right);
  float right = coverageCentre(*rightTex, 0, line);
  EXPECT_LT(left, rightTex->width() * 0.25f);
  EXPECT_NEAR(centre, rightTex->width() * 0.5f, rightTex->width() * 0.1f);
  EXPECT_GT(right, rightTex->width() * 0.75f);
}

TEST_F(TextRasterizerTest, WrapsAtWordsWithinTheWidth) {
  auto single = render("one two three four");
  // Half the unwrapped width cannot hold all the words on one line, so at least one break is
  // certain.
  const int wrap = single->width() / 2;
  auto wrapped = render("one two three four", HorizontalAlign::Left, wrap);
  EXPECT_LE(wrapped->width(), wrap);
  EXPECT_GE(wrapped->height(), single->height() + peekshot::test::text().lineHeight(font, 24));
  // A word wider than the limit keeps a line of its own rather than being cut.
  auto longWord = render("a extraordinarily b", HorizontalAlign::Left, 10);
  EXPECT_EQ(longWord->height(), render("a\nextraordinarily\nb")->height());
}

TEST_F(TextRasterizerTest, EmptyTextIsOneTransparentPixel) {
  // Even without text the caller gets a real texture, since null stands for a failure.
  auto tex = render("");
  ASSERT_EQ(tex->width(), 1);
  ASSERT_EQ(tex->height(), 1);
  EXPECT_EQ(tex->data()[3], 0);
}

TEST(TextRasterizer, MissingFontGivesNullAndTheReason) {
  std::string error;
  EXPECT_FALSE(peekshot::test::text().render("/nonexistent/font.ttf", 20, "x",
                                             HorizontalAlign::Left, 0, &error));
  EXPECT_NE(error.find("/nonexistent/font.ttf"), std::string::npos) << error;
  EXPECT_EQ(peekshot::test::text().lineHeight("/nonexistent/font.ttf", 20), 0);
  std::string font = fontPath();
  if (!font.empty()) {
    // The font exists here, so the null result comes from the size of 0.
    EXPECT_FALSE(peekshot::test::text().render(font, 0, "x", HorizontalAlign::Left, 0, &error));
  }
}

}  // namespace
}  // namespace peekshot::os
