#include "engine/ui/text_look.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace peekshot::engine {

namespace {

// The rectangle of pixels with any coverage, top-down; empty when there are none.
IntRect inkBox(const Texture& glyphs) {
  int w = glyphs.width(), h = glyphs.height();
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  const uint8_t* p = glyphs.data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (p[(static_cast<size_t>(y) * w + x) * 4 + 3] > 0) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Grey-scale dilation of a w x h coverage map by a disc of radius `r` pixels: the maxima
// over growing horizontal runs, then over the rows the disc spans.
std::vector<float> dilate(const std::vector<float>& a, int w, int h, float r) {
  int reach = static_cast<int>(std::ceil(r));
  if (reach <= 0) return a;
  size_t n = static_cast<size_t>(w) * h;
  std::vector<std::vector<float>> runs(reach + 1);
  runs[0] = a;
  for (int k = 1; k <= reach; ++k) {
    const std::vector<float>& prev = runs[k - 1];
    std::vector<float>& run = runs[k];
    run = prev;
    for (int y = 0; y < h; ++y) {
      const float* row = a.data() + static_cast<size_t>(y) * w;
      float* out = run.data() + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x) {
        if (x - k >= 0) out[x] = std::max(out[x], row[x - k]);
        if (x + k < w) out[x] = std::max(out[x], row[x + k]);
      }
    }
  }
  std::vector<float> d(n, 0.f);
  for (int dy = -reach; dy <= reach; ++dy) {
    float span = r * r - static_cast<float>(dy * dy);
    if (span < 0) continue;
    int half = std::min(reach, static_cast<int>(std::floor(std::sqrt(span) + 0.5f)));
    const std::vector<float>& run = runs[half];
    for (int y = 0; y < h; ++y) {
      int from = y + dy;
      if (from < 0 || from >= h) continue;
      const float* src = run.data() + static_cast<size_t>(from) * w;
      float* out = d.data() + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x) out[x] = std::max(out[x], src[x]);
    }
  }
  return d;
}

Color mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

uint8_t byte(float v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v * 255.f), 0L, 255L));
}

}  // namespace

std::shared_ptr<Texture> dressText(const Texture& glyphs, const TextLook& look) {
  IntRect ink = inkBox(glyphs);
  if (ink.empty()) return nullptr;
  float outline = std::max(0.f, look.outline);
  int drop = std::max(0, static_cast<int>(std::lround(look.shadow)));
  int pad = static_cast<int>(std::ceil(outline)) + 1;
  // Cut to the ink across, but the whole line down: the words of a line then sit on one
  // baseline whether they have accents or descenders or not. The shadow's drop is kept
  // above the line as well, so the line sits in the middle.
  int rows = glyphs.height();
  int top = pad + drop;
  int w = ink.w + 2 * pad, h = rows + 2 * top;
  size_t n = static_cast<size_t>(w) * h;

  std::vector<float> cover(n, 0.f);
  const uint8_t* src = glyphs.data();
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < ink.w; ++x)
      cover[static_cast<size_t>(y + top) * w + x + pad] =
          src[(static_cast<size_t>(y) * glyphs.width() + x + ink.x) * 4 + 3] / 255.f;
  std::vector<float> outer = dilate(cover, w, h, outline);

  // Premultiplied colour, each layer laid over the ones before.
  std::vector<float> rgba(n * 4, 0.f);
  auto lay = [&](size_t i, Color c, float coverage) {
    float a = c.a * coverage;
    if (a <= 0) return;
    float* p = &rgba[i * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
  };
  bool ramp = look.bottomColor.a > 0;
  for (int y = 0; y < h; ++y) {
    float t =
        ink.h > 1 ? std::clamp(static_cast<float>(y - top - ink.y) / (ink.h - 1), 0.f, 1.f) : 0.f;
    Color fill = ramp ? mix(look.color, look.bottomColor, t) : look.color;
    for (int x = 0; x < w; ++x) {
      size_t i = static_cast<size_t>(y) * w + x;
      if (drop > 0 && y >= drop) lay(i, look.shadowColor, outer[i - static_cast<size_t>(drop) * w]);
      if (outline > 0) lay(i, look.outlineColor, outer[i]);
      lay(i, fill, cover[i]);
    }
  }

  // Pixels without cover take the outline's colour (or the fill's), so that bilinear
  // filtering at the edge blends towards it rather than towards black.
  Color edge = outline > 0 ? look.outlineColor : look.color;
  std::vector<uint8_t> out(n * 4);
  for (size_t i = 0; i < n; ++i) {
    const float* p = &rgba[i * 4];
    float a = p[3];
    Color c = a > 1e-4f ? Color{p[0] / a, p[1] / a, p[2] / a, a} : Color{edge.r, edge.g, edge.b, 0};
    out[i * 4] = byte(c.r);
    out[i * 4 + 1] = byte(c.g);
    out[i * 4 + 2] = byte(c.b);
    out[i * 4 + 3] = byte(c.a);
  }
  auto texture = std::make_shared<Texture>(w, h);
  texture->assign(w, h, std::move(out));
  texture->setFilter(FilterMode::Bilinear);
  texture->setWrap(WrapMode::Clamp);
  return texture;
}

FittedText renderFitted(const TextRasterizer& rasterizer, const std::string& fontPath,
                        int pixelSize, int minPixelSize, const std::string& text,
                        HorizontalAlign align, bool wrap, int maxWidth, int maxHeight,
                        const TextLook& look, std::string* error) {
  int size = std::max(1, pixelSize);
  int smallest = std::clamp(minPixelSize, 1, size);
  int rim = 2 * static_cast<int>(std::ceil(std::max(0.f, look.outline)));
  int drop = std::max(0, static_cast<int>(std::lround(look.shadow)));
  int wrapWidth = wrap && maxWidth > 0 ? std::max(1, maxWidth - rim) : 0;
  // Each try shrinks by the overflow, so a few tries reach the size that fits.
  for (int attempt = 0;; ++attempt) {
    std::shared_ptr<Texture> glyphs =
        rasterizer.render(fontPath, size, text, align, wrapWidth, error);
    if (!glyphs) return {nullptr, size};
    IntRect ink = inkBox(*glyphs);
    if (ink.empty()) return {nullptr, size};
    bool fitsWide = maxWidth <= 0 || ink.w + rim <= maxWidth;
    bool fitsHigh = maxHeight <= 0 || ink.h + rim + drop <= maxHeight;
    if ((fitsWide && fitsHigh) || size <= smallest || attempt >= 12)
      return {dressText(*glyphs, look), size};
    float ratio = 1;
    if (!fitsWide) ratio = std::min(ratio, static_cast<float>(maxWidth - rim) / ink.w);
    if (!fitsHigh) ratio = std::min(ratio, static_cast<float>(maxHeight - rim - drop) / ink.h);
    int next = static_cast<int>(std::floor(static_cast<float>(size) * std::max(ratio, 0.f)));
    size = std::max(smallest, std::min(size - 1, next));
  }
}

}  // namespace peekshot::engine
