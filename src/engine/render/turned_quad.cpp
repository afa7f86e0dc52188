#include "engine/render/turned_quad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace peekshot::engine {

namespace {

// Where, along a row, a coordinate v(x) = v0 + dv * x (x the pixel index, sampled at
// pixel centres) lies in [0, 1): the half-open range of indices [lo, hi) within [0, w).
void insideRange(float v0, float dv, int w, int& lo, int& hi) {
  if (dv == 0) {
    if (v0 >= 0 && v0 < 1) return;  // the whole row
    lo = hi = 0;
    return;
  }
  // v0 + dv * x >= 0 and < 1.
  float a = (0 - v0) / dv, b = (1 - v0) / dv;
  if (a > b) std::swap(a, b);
  int first = static_cast<int>(std::ceil(a)), last = static_cast<int>(std::ceil(b));
  lo = std::max(lo, std::clamp(first, 0, w));
  hi = std::min(hi, std::clamp(last, 0, w));
}

}  // namespace

IntRect turnedQuadBounds(const QuadDraw& q, IntRect clip) {
  Vec2 br = q.topRight + q.bottomLeft - q.topLeft;
  float x0 = std::min({q.topLeft.x, q.topRight.x, q.bottomLeft.x, br.x});
  float x1 = std::max({q.topLeft.x, q.topRight.x, q.bottomLeft.x, br.x});
  float y0 = std::min({q.topLeft.y, q.topRight.y, q.bottomLeft.y, br.y});
  float y1 = std::max({q.topLeft.y, q.topRight.y, q.bottomLeft.y, br.y});
  if (!(x1 > x0) || !(y1 > y0)) return {};
  // Pixels whose centres may lie inside.
  int ix0 = std::max(clip.x, static_cast<int>(std::floor(x0)));
  int iy0 = std::max(clip.y, static_cast<int>(std::floor(y0)));
  int ix1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(x1)));
  int iy1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(y1)));
  if (ix1 <= ix0 || iy1 <= iy0) return {};
  return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

TurnedShape turnedShapeOf(const QuadDraw& quad, IntRect rect, PixelOrder order) {
  return {quad.src, quad.topLeft, quad.topRight, quad.bottomLeft, rect, order};
}

bool resampleTurnedQuad(const QuadDraw& q, IntRect rect, uint8_t* pixels, int pitch) {
  const Texture& tex = *q.texture;
  return resampleTurnedQuad(turnedShapeOf(q, rect, PixelOrder::RGBA),
                            {tex.data(), tex.width(), tex.height()}, pixels, pitch);
}

namespace {

// A texel in the output's byte order.
template <PixelOrder kOrder>
inline uint32_t inOrder(uint32_t rgba) {
  if constexpr (kOrder == PixelOrder::RGBA) {
    return rgba;
  } else {
    // Red and blue trade places (bytes 0 and 2 of a little-endian word).
    return (rgba & 0xff00ff00u) | ((rgba >> 16) & 0xffu) | ((rgba & 0xffu) << 16);
  }
}

// Where the output pixel centres of the block fall in the picture: (s, t) in [0, 1)^2
// across and down it, s = s00 + dsdx * x + dsdy * y (x, y in the block), likewise t.
struct Mapping {
  float dsdx, dsdy, dtdx, dtdy, s00, t00;
};

bool mappingOf(const TurnedShape& q, Mapping& m) {
  Vec2 a = q.topRight - q.topLeft, d = q.bottomLeft - q.topLeft;
  float det = a.x * d.y - d.x * a.y;
  if (std::fabs(det) < 1e-6f) return false;
  float inv = 1.f / det;
  m.dsdx = d.y * inv, m.dsdy = -d.x * inv, m.dtdx = -a.y * inv, m.dtdy = a.x * inv;
  float ox = q.block.x + 0.5f - q.topLeft.x, oy = q.block.y + 0.5f - q.topLeft.y;
  m.s00 = (d.y * ox - d.x * oy) * inv, m.t00 = (-a.y * ox + a.x * oy) * inv;
  return true;
}

void spansOf(const Mapping& m, IntRect rect, std::vector<int>& lo, std::vector<int>& hi) {
  lo.resize(static_cast<size_t>(rect.h));
  hi.resize(static_cast<size_t>(rect.h));
  for (int y = 0; y < rect.h; ++y) {
    int l = 0, h = rect.w;
    insideRange(m.s00 + m.dsdy * y, m.dsdx, rect.w, l, h);
    insideRange(m.t00 + m.dtdy * y, m.dtdx, rect.w, l, h);
    if (h < l) h = l;
    lo[y] = l, hi[y] = h;
  }
}

template <PixelOrder kOrder>
bool resampleInOrder(const TurnedShape& q, TexelView tex, uint8_t* pixels, int pitch) {
  const IntRect rect = q.block;
  IntRect src = q.src;
  src.x = std::clamp(src.x, 0, tex.width);
  src.y = std::clamp(src.y, 0, tex.height);
  src.w = std::clamp(src.w, 0, tex.width - src.x);
  src.h = std::clamp(src.h, 0, tex.height - src.y);
  Mapping m;
  if (!mappingOf(q, m) || src.empty() || !tex.rgba) {
    for (int y = 0; y < rect.h; ++y) std::memset(pixels + y * pitch, 0, rect.w * 4u);
    return false;
  }
  const float dsdx = m.dsdx, dsdy = m.dsdy, dtdx = m.dtdx, dtdy = m.dtdy;
  const float s00 = m.s00, t00 = m.t00;

  // Each row's inside span first, so the copy below needs no tests.
  std::vector<int> lo, hi;
  spansOf(m, rect, lo, hi);
  bool covered = true;
  for (int y = 0; y < rect.h; ++y) {
    const int l = lo[y], h = hi[y];
    covered = covered && l == 0 && h == rect.w;
    uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
    std::memset(row, 0, static_cast<size_t>(l) * 4);
    std::memset(row + static_cast<size_t>(h) * 4, 0, static_cast<size_t>(rect.w - h) * 4);
  }

  // Texel coordinates change linearly too. A turned picture walks the texture across
  // its rows, so the output is done in small blocks that keep their texels in cache.
  const float uScale = static_cast<float>(src.w), vScale = static_cast<float>(src.h);
  const float dudx = dsdx * uScale, dudy = dsdy * uScale, dvdx = dtdx * vScale,
              dvdy = dtdy * vScale;
  const float u00 = s00 * uScale, v00 = t00 * vScale;
  const auto* texels = reinterpret_cast<const uint32_t*>(tex.rgba);
  const int texW = tex.width;
  const int maxU = src.w - 1, maxV = src.h - 1;
  const int32_t du = static_cast<int32_t>(dudx * 65536.f),
                dv = static_cast<int32_t>(dvdx * 65536.f);
  // The first texel of each row of the region.
  std::vector<const uint32_t*> rows(src.h);
  for (int j = 0; j < src.h; ++j) rows[j] = texels + static_cast<size_t>(src.y + j) * texW + src.x;
  constexpr int kBlock = 32;
  auto clampU = [&](float u) { return std::clamp(static_cast<int>(std::floor(u)), 0, maxU); };
  auto clampV = [&](float v) { return std::clamp(static_cast<int>(std::floor(v)), 0, maxV); };
  // A quarter turn (or a mirror, or a squash by an X or Y angle) is separable: each texel
  // coordinate follows either the output column or the output row, so both can be looked
  // up once and the copy is a plain gather. The camera's default turns are all of this kind.
  constexpr float kFlat = 1e-7f;
  const bool straight = std::fabs(dvdx) < kFlat && std::fabs(dudy) < kFlat;
  const bool swapped = std::fabs(dudx) < kFlat && std::fabs(dvdy) < kFlat;
  if (straight || swapped) {
    std::vector<int> byX(rect.w), byY(rect.h);
    for (int x = 0; x < rect.w; ++x)
      byX[x] = straight ? clampU(u00 + dudx * x) : clampV(v00 + dvdx * x);
    for (int y = 0; y < rect.h; ++y)
      byY[y] = straight ? clampV(v00 + dvdy * y) : clampU(u00 + dudy * y);
    for (int by = 0; by < rect.h; by += kBlock) {
      int yEnd = std::min(rect.h, by + kBlock);
      for (int bx = 0; bx < rect.w; bx += kBlock) {
        int xEnd = std::min(rect.w, bx + kBlock);
        for (int y = by; y < yEnd; ++y) {
          int x0 = std::max(bx, lo[y]), x1 = std::min(xEnd, hi[y]);
          auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
          if (straight) {
            const uint32_t* row = rows[byY[y]];
            for (int x = x0; x < x1; ++x) out[x] = inOrder<kOrder>(row[byX[x]]);
          } else {
            const int iu = byY[y];
            for (int x = x0; x < x1; ++x) out[x] = inOrder<kOrder>(rows[byX[x]][iu]);
          }
        }
      }
    }
    return covered;
  }
  for (int by = 0; by < rect.h; by += kBlock) {
    int yEnd = std::min(rect.h, by + kBlock);
    for (int bx = 0; bx < rect.w; bx += kBlock) {
      int xEnd = std::min(rect.w, bx + kBlock);
      for (int y = by; y < yEnd; ++y) {
        int x0 = std::max(bx, lo[y]), x1 = std::min(xEnd, hi[y]);
        if (x1 <= x0) continue;
        auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<size_t>(y) * pitch);
        // 16.16 fixed point: texture sides are at most a few thousand texels.
        float u = u00 + dudy * y + dudx * x0, v = v00 + dvdy * y + dvdx * x0;
        int32_t fu = static_cast<int32_t>(u * 65536.f), fv = static_cast<int32_t>(v * 65536.f);
        for (int x = x0; x < x1; ++x, fu += du, fv += dv) {
          // Clamped: a centre on the very edge may round one texel out.
          int iu = std::clamp(fu >> 16, 0, maxU);
          int iv = std::clamp(fv >> 16, 0, maxV);
          out[x] = inOrder<kOrder>(rows[iv][iu]);
        }
      }
    }
  }
  return covered;
}

}  // namespace

std::vector<IntRect> visibleParts(const uint8_t* pixels, int w, int h, int band) {
  std::vector<IntRect> parts;
  if (w <= 0 || h <= 0 || band <= 0) return parts;
  std::vector<bool> column(static_cast<size_t>(w));
  for (int y0 = 0; y0 < h; y0 += band) {
    const int y1 = std::min(h, y0 + band);
    std::fill(column.begin(), column.end(), false);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* row = pixels + static_cast<size_t>(y) * w * 4;
      for (int x = 0; x < w; ++x)
        if (row[x * 4 + 3] != 0) column[static_cast<size_t>(x)] = true;
    }
    int start = -1, last = -1;
    for (int x = 0; x <= w; ++x) {
      const bool seen = x < w && column[static_cast<size_t>(x)];
      if (seen && start < 0) start = x;
      if (seen) last = x;
      // A run ends at the edge, or at a gap as wide as a band.
      if (start >= 0 && (x == w || (!seen && x - last >= band))) {
        parts.push_back({start, y0, last + 1 - start, y1 - y0});
        start = -1;
      }
    }
  }
  return parts;
}

void turnedRowSpans(const TurnedShape& shape, std::vector<int>& lo, std::vector<int>& hi) {
  Mapping m;
  if (mappingOf(shape, m)) {
    spansOf(m, shape.block, lo, hi);
    return;
  }
  lo.assign(static_cast<size_t>(std::max(0, shape.block.h)), 0);
  hi.assign(lo.size(), 0);
}

bool resampleTurnedQuad(const TurnedShape& shape, TexelView texels, uint8_t* pixels, int pitch) {
  if (shape.order == PixelOrder::BGRA)
    return resampleInOrder<PixelOrder::BGRA>(shape, texels, pixels, pitch);
  return resampleInOrder<PixelOrder::RGBA>(shape, texels, pixels, pitch);
}

}  // namespace peekshot::engine
