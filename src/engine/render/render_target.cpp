/*
 * Keeps an RGBA pixel array in memory, fills it with one colour and blends pictures into it. A
 * draw walks the target pixels under its rectangle, samples the picture at the matching place and
 * mixes the result over what is stored, so later draws lie on top of earlier ones and clear
 * discards them all.
 */
#include "engine/render/render_target.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace peekshot::engine {

// A negative size becomes 0 and gives an empty array. The array is sized from the clamped members,
// which works because they are declared, and so initialised, before it.
RenderTarget::RenderTarget(int width, int height)
    : m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_pixels(static_cast<size_t>(m_width) * m_height * 4, 0) {}

void RenderTarget::clear(Color c) {
  auto b = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  uint8_t px[4] = {b(c.r), b(c.g), b(c.b), b(c.a)};
  for (size_t i = 0; i < m_pixels.size(); i += 4) std::copy(px, px + 4, &m_pixels[i]);
}

void RenderTarget::drawStretched(const Bitmap& picture, IntRect dst) {
  if (picture.width <= 0 || picture.height <= 0 || dst.empty()) return;
  const float sx = static_cast<float>(picture.width) / dst.w;
  const float sy = static_cast<float>(picture.height) / dst.h;
  auto at = [&](int x, int y, int ch) {
    x = std::clamp(x, 0, picture.width - 1);
    y = std::clamp(y, 0, picture.height - 1);
    return static_cast<float>(picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4 + ch]);
  };
  for (int ty = std::max(0, dst.y); ty < std::min(m_height, dst.y + dst.h); ++ty) {
    // Pixel centres map to pixel centres. With 2 picture rows over 4 target rows, sy is 0.5 and
    // the first row gives v = -0.25, so y0 = -1 and fy = 0.75; at() clamps both sampled rows to
    // row 0.
    float v = (ty - dst.y + 0.5f) * sy - 0.5f;
    int y0 = static_cast<int>(std::floor(v));
    float fy = v - y0;
    for (int tx = std::max(0, dst.x); tx < std::min(m_width, dst.x + dst.w); ++tx) {
      float u = (tx - dst.x + 0.5f) * sx - 0.5f;
      int x0 = static_cast<int>(std::floor(u));
      float fx = u - x0;
      uint8_t* out = &m_pixels[(static_cast<size_t>(ty) * m_width + tx) * 4];
      float alpha = 0;
      float colour[3];
      for (int ch = 0; ch < 4; ++ch) {
        float top = at(x0, y0, ch) * (1 - fx) + at(x0 + 1, y0, ch) * fx;
        float bottom = at(x0, y0 + 1, ch) * (1 - fx) + at(x0 + 1, y0 + 1, ch) * fx;
        float value = top * (1 - fy) + bottom * fy;
        if (ch == 3)
          alpha = value / 255.f;
        else
          colour[ch] = value;
      }
      // Source-over onto what the target holds.
      for (int ch = 0; ch < 3; ++ch)
        out[ch] = static_cast<uint8_t>(std::lround(colour[ch] * alpha + out[ch] * (1 - alpha)));
      out[3] =
          static_cast<uint8_t>(std::lround(std::min(255.f, alpha * 255 + out[3] * (1 - alpha))));
    }
  }
}

}  // namespace peekshot::engine
