/*
 * Cuts a sprite's picture by the alpha of a mask sprite and keeps the result in a texture, so that
 * an unchanged picture costs nothing and a change in the mask's pixels costs just the part it
 * touches. compose chooses the output grid, builds the matrices from output pixels to content and
 * mask pixels, and hands a block to recompose, which also keeps counts of opaque and clear pixels
 * per tile. drawOnScreen relies on those counts to skip or copy whole tiles, so it has to follow a
 * compose that succeeded. isOpenAt puts the same alpha test to a single world point.
 */
#include "engine/render/sprite_mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/object.h"
#include "engine/data/asset_store.h"
#include "engine/render/render_backend.h"

namespace peekshot::engine {

void SpriteMask::describe(Describe<SpriteMask>& d) {
  d.field("sprite", &SpriteMask::sprite);
  d.field("alphaCutoff", &SpriteMask::alphaCutoff);
}

namespace {

// Region pixels (from the region's bottom-left) to the sprite's local units and back.
Affine2 regionToLocal(const Sprite& s) {
  // pixelsPerUnit must not be 0 here; compose checks both sprites before it builds a matrix. A 100
  // x 50 region with a centred pivot and 100 pixels per unit puts its bottom-left corner at (-0.5,
  // -0.25).
  float k = 1.f / s.pixelsPerUnit;
  return {k, 0, 0, k, -s.pivot.x * s.region.w * k, -s.pivot.y * s.region.h * k};
}
Affine2 localToRegion(const Sprite& s) {
  float k = s.pixelsPerUnit;
  return {k, 0, 0, k, s.pivot.x * s.region.w, s.pivot.y * s.region.h};
}

// Alpha of a region pixel of a sprite, 0 outside the region or the texture.
uint8_t alphaAt(const Sprite& s, int x, int y) {
  if (x < 0 || y < 0 || x >= s.region.w || y >= s.region.h) return 0;
  const Texture& t = *s.texture;
  int tx = s.region.x + x, ty = s.region.y + y;
  if (tx < 0 || ty < 0 || tx >= t.width() || ty >= t.height()) return 0;
  // Rows are stored top-down while ty counts from the bottom, so ty = 0 is the last stored row.
  // The + 3 picks the alpha byte.
  return t.data()[(static_cast<size_t>(t.height() - 1 - ty) * t.width() + tx) * 4 + 3];
}

IntRect clip(IntRect r, int w, int h) {
  int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  int x1 = std::min(w, r.x + r.w), y1 = std::min(h, r.y + r.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Takes the point back through the object's matrix to a mask pixel. A missing sprite or a matrix
// without an inverse counts as closed. The comparison is strict: a cutoff of 0.5 gives 127.5, so
// alpha 128 is open and 127 is not, and a cutoff of 1 opens nowhere.
bool SpriteMask::isOpenAt(Vec2 world) const {
  if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0) return false;
  Affine2 inv;
  if (!object().worldMatrix().inverse(inv)) return false;
  Vec2 p = localToRegion(*sprite).apply(inv.apply(world));
  // floor, not a plain cast, which would turn -0.3 into pixel 0 and widen the mask by a strip
  // along its left and bottom edges.
  int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
  return alphaAt(*sprite, x, y) > alphaCutoff * 255.f;
}

// The returned texture stays owned by the cache, and a later call may replace it when the size
// changes. Null means there is nothing to draw or a matrix has no inverse; the previous
// composition is then left as it was, so drawOnScreen must not be called for this picture.
Texture* MaskedSpriteCache::compose(const SpriteRef& content, const Affine2& contentWorld,
                                    const SpriteMask& mask, const Affine2& maskWorld,
                                    bool visibleInside, const ScreenPlacement* screen) {
  const SpriteRef& maskSprite = mask.sprite;
  if (!content || !content->texture || content->region.empty() || content->pixelsPerUnit <= 0)
    return nullptr;
  if (!maskSprite || !maskSprite->texture || maskSprite->pixelsPerUnit <= 0) return nullptr;
  const Texture& ct = *content->texture;
  const Texture& mt = *maskSprite->texture;
  int w = content->region.w, h = content->region.h;

  // Screen pixels when the picture lies axis-aligned on screen, else the content's own.
  bool onScreen = false;
  IntRect rect{0, 0, w, h};
  // Keeps its default unless the picture is composed in screen pixels, so that for a rotated
  // picture a change of the view alone does not make the comparison below fail.
  Affine2 worldToPixels;
  if (screen) {
    Affine2 m = screen->worldToPixels * contentWorld;
    // No rotation or shear. A negative scale still passes, which is why the corners are sorted
    // with min and max below.
    if (m.b == 0 && m.c == 0) {
      Rect local = spriteLocalRect(*content);
      Vec2 p0 = m.apply({local.x, local.y}), p1 = m.apply({local.x + local.w, local.y + local.h});
      // Clamped before rounding so that a huge coordinate still fits an int. Edges at 10.4 and
      // 20.6 round to 10 and 21, giving 11 columns.
      auto px = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e9f, 1e9f))); };
      int x0 = std::max(0, px(std::min(p0.x, p1.x)));
      int y0 = std::max(0, px(std::min(p0.y, p1.y)));
      int x1 = std::min(screen->width, px(std::max(p0.x, p1.x)));
      int y1 = std::min(screen->height, px(std::max(p0.y, p1.y)));
      if (x1 <= x0 || y1 <= y0) return nullptr;
      onScreen = true;
      rect = {x0, y0, x1 - x0, y1 - y0};
      worldToPixels = screen->worldToPixels;
    }
  }

  // Everything the composition depends on except the version of the mask's pixels, which is tested
  // apart so that a change there can take the partial path. The matrices are compared by their
  // bits, so at worst a 0 against a -0 costs one needless recompose.
  bool same = m_out && m_content == content && m_mask == maskSprite &&
              m_contentVersion == ct.version() && m_maskWidth == mt.width() &&
              m_maskHeight == mt.height() && m_cutoff == mask.alphaCutoff &&
              m_visibleInside == visibleInside && m_onScreen == onScreen && m_screenRect == rect &&
              std::memcmp(&m_contentWorld, &contentWorld, sizeof(Affine2)) == 0 &&
              std::memcmp(&m_maskWorld, &maskWorld, sizeof(Affine2)) == 0 &&
              std::memcmp(&m_worldToPixels, &worldToPixels, sizeof(Affine2)) == 0;
  if (same && m_maskVersion == mt.version()) return m_out.get();

  if (!same) {
    Affine2 maskInv;
    // Both inverses are tried before any cached field changes, so a failure cannot leave the key
    // describing a picture that was not composed.
    if (!maskWorld.inverse(maskInv)) return nullptr;
    Affine2 outToContent;
    if (onScreen) {
      Affine2 toPixels = worldToPixels * contentWorld * regionToLocal(*content), inv;
      if (!toPixels.inverse(inv)) return nullptr;
      // Output pixels count from the corner of rect: with rect.x = 10, the output centre 0.5 is
      // screen position 10.5.
      outToContent =
          inv * Affine2{1, 0, 0, 1, static_cast<float>(rect.x), static_cast<float>(rect.y)};
    } else {
      // Texture rows run top-down, region pixels count from the bottom.
      outToContent = {1, 0, 0, -1, 0, static_cast<float>(h)};
    }
    m_outToContent = outToContent;
    // Read from right to left: output pixel, content region pixel, content local units, world,
    // mask local units, mask region pixel.
    m_outToMask = localToRegion(*maskSprite) * maskInv * contentWorld * regionToLocal(*content) *
                  outToContent;
    // A texture of the right size is used again with its tile counts. They still match its old
    // pixels, and the full recompose below adjusts them pixel by pixel.
    if (!m_out || m_out->width() != rect.w || m_out->height() != rect.h) {
      m_out = std::make_shared<Texture>(rect.w, rect.h);
      m_out->setWrap(WrapMode::Clamp);
      resetTiles();
    }
    // Drawn 1:1 on screen, a composition has nothing left to filter.
    m_out->setFilter(onScreen ? FilterMode::Point : ct.filter());
    // Filtering is done here only when the result is drawn 1:1. Otherwise texels are copied
    // unchanged and the output texture takes over the content's filter.
    m_bilinear = onScreen && ct.filter() == FilterMode::Bilinear;
    // Stored before recompose, which reads the sprites, cutoff and side from these members rather
    // than from the arguments.
    m_content = content;
    m_mask = maskSprite;
    m_contentVersion = ct.version();
    m_maskVersion = mt.version();
    m_maskWidth = mt.width();
    m_maskHeight = mt.height();
    m_cutoff = mask.alphaCutoff;
    m_visibleInside = visibleInside;
    m_onScreen = onScreen;
    m_screenRect = rect;
    m_contentWorld = contentWorld;
    m_maskWorld = maskWorld;
    m_worldToPixels = worldToPixels;
    recompose({0, 0, rect.w, rect.h});
    return m_out.get();
  }

  // Only the mask's pixels changed: recompose the output pixels over the changed part.
  IntRect changed = mt.lastChangeRect(m_maskVersion);
  // Updated only after the old version has been used to ask for the changed rectangle.
  m_maskVersion = mt.version();
  // With a mask texture 64 rows high and a region starting at y = 0, a change in stored rows 0 to
  // 15 becomes region y = 64 - 0 - 16 = 48, height 16.
  const IntRect& mr = maskSprite->region;
  // Top-down texture rows to the mask region's bottom-up pixels.
  IntRect inRegion =
      clip({changed.x - mr.x, mt.height() - changed.y - changed.h - mr.y, changed.w, changed.h},
           mr.w, mr.h);
  // The change lies outside the part of the texture this mask uses, so the composition still
  // holds.
  if (inRegion.empty()) return m_out.get();
  Affine2 back;
  // Without an inverse a mask pixel has no single place in the output, so the whole picture is
  // done again.
  if (!m_outToMask.inverse(back)) {
    recompose({0, 0, m_out->width(), m_out->height()});
    return m_out.get();
  }
  // The bounding box of all four corners is needed, since a rotated mask turns the rectangle into
  // a slanted one. The limits start reversed so that the first corner sets them.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (Vec2 corner : {Vec2{float(inRegion.x), float(inRegion.y)},
                      Vec2{float(inRegion.x + inRegion.w), float(inRegion.y)},
                      Vec2{float(inRegion.x), float(inRegion.y + inRegion.h)},
                      Vec2{float(inRegion.x + inRegion.w), float(inRegion.y + inRegion.h)}}) {
    Vec2 p = back.apply(corner);
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  // One pixel of slack on each side for the rounding of the centres.
  auto lo = [](float v) { return static_cast<int>(std::max(-1e9f, std::floor(v))) - 1; };
  auto hi = [](float v) { return static_cast<int>(std::min(1e9f, std::ceil(v))) + 1; };
  // A span from 3.2 to 7.5 becomes 2 to 9. The clip that follows may leave nothing, which
  // recompose accepts.
  int bx0 = lo(x0), by0 = lo(y0);
  recompose(clip({bx0, by0, hi(x1) - bx0, hi(y1) - by0}, m_out->width(), m_out->height()));
  return m_out.get();
}

// Valid only for a freshly made texture, since it counts each pixel as clear. The divisions round
// up, so a remainder gets a tile of its own; its count is its real, smaller area, which
// drawOnScreen compares with.
void MaskedSpriteCache::resetTiles() {
  int w = m_out->width(), h = m_out->height();
  m_tilesX = (w + kTile - 1) / kTile;
  m_tilesY = (h + kTile - 1) / kTile;
  m_tileOpaque.assign(static_cast<size_t>(m_tilesX) * m_tilesY, 0);
  m_tileClear.assign(m_tileOpaque.size(), 0);
  // A new texture is all transparent.
  for (int ty = 0; ty < m_tilesY; ++ty)
    for (int tx = 0; tx < m_tilesX; ++tx)
      m_tileClear[static_cast<size_t>(ty) * m_tilesX + tx] =
          (std::min(w, (tx + 1) * kTile) - tx * kTile) *
          (std::min(h, (ty + 1) * kTile) - ty * kTile);
}

namespace {
// The tile counts follow every pixel whose alpha changes.
inline void countAlpha(uint8_t before, uint8_t after, int* opaque, int* clear) {
  // Only crossings of 0 or 255 matter: going from 255 to 0 takes one from opaque and adds one to
  // clear, while 10 to 20 changes neither.
  if (before == after) return;
  *opaque += (after == 255) - (before == 255);
  *clear += (after == 0) - (before == 0);
}
}  // namespace

// Requires both matrices to have b and c at 0: x then depends on the column alone and y on the row
// alone, so lookups and weights need not be worked out per pixel. It writes pixels and tile
// counts; recompose does the touchRaw and apply afterwards.
void MaskedSpriteCache::recomposeAxisAligned(IntRect block) {
  const Sprite& content = *m_content;
  const Sprite& mask = *m_mask;
  const Texture& ct = *content.texture;
  const Texture& mt = *mask.texture;
  const IntRect& cr = content.region;
  const IntRect& mr = mask.region;
  const Affine2& toMask = m_outToMask;
  const Affine2& toContent = m_outToContent;
  const float threshold = m_cutoff * 255.f;
  // The same sums as the general path with its zero terms left out, so both give the same
  // bits: the column's part once per block, the row's once per row.
  struct Column {
    int mask;    // byte offset of the mask texel in its row, -1 outside the mask
    int c0, c1;  // byte offsets of the content texels (c0 alone, -1 outside, when nearest)
    int wx;      // weight of c1, of 256
  };
  std::vector<Column> columns(static_cast<size_t>(block.w));
  for (int i = 0; i < block.w; ++i) {
    const float cx = block.x + i + 0.5f;
    Column& col = columns[static_cast<size_t>(i)];
    int mx = static_cast<int>(std::floor(toMask.a * cx + toMask.tx));
    int tmx = mr.x + mx;
    // Bounded by the region and by the texture, as in alphaAt, so both paths agree on what lies
    // outside the mask.
    col.mask = mx >= 0 && mx < mr.w && tmx >= 0 && tmx < mt.width() ? tmx * 4 + 3 : -1;
    float u = toContent.a * cx + toContent.tx;
    if (!m_bilinear) {
      int ix = static_cast<int>(std::floor(u)), tx = cr.x + ix;
      col.c0 = ix >= 0 && ix < cr.w && tx >= 0 && tx < ct.width() ? tx * 4 : -1;
      col.c1 = col.c0;
      col.wx = 0;
    } else {
      float fu = u - 0.5f;
      int x0 = static_cast<int>(std::floor(fu));
      // Weights run from 0 to 256 inclusive: a fraction of 0.25 gives 64, and one just below 1
      // rounds to 256, which takes c1 alone.
      col.wx = static_cast<int>((fu - x0) * 256.f + 0.5f);
      // Clamped to the region first, so that filtering at its edge repeats the edge texel instead
      // of mixing in a neighbouring picture of the same texture.
      auto clampX = [&](int x) {
        return std::clamp(cr.x + std::clamp(x, 0, cr.w - 1), 0, ct.width() - 1) * 4;
      };
      col.c0 = clampX(x0);
      col.c1 = clampX(x0 + 1);
    }
  }
  const uint8_t* src = ct.data();
  const size_t srcStride = static_cast<size_t>(ct.width()) * 4;
  auto contentRow = [&](int y) {
    return src + static_cast<size_t>(ct.height() - 1 - y) * srcStride;
  };
  for (int y = block.y; y < block.y + block.h; ++y) {
    uint8_t* row = m_out->mutableData() + (static_cast<size_t>(y) * m_out->width() + block.x) * 4;
    const float cy = y + 0.5f;
    int* opaqueRow = &m_tileOpaque[static_cast<size_t>(y / kTile) * m_tilesX];
    int* clearRow = &m_tileClear[static_cast<size_t>(y / kTile) * m_tilesX];
    int my = static_cast<int>(std::floor(toMask.d * cy + toMask.ty)), tmy = mr.y + my;
    // A null row means the mask does not reach this output row, so all its pixels are closed. They
    // still show content when m_visibleInside is false.
    const uint8_t* maskRow =
        my >= 0 && my < mr.h && tmy >= 0 && tmy < mt.height()
            ? mt.data() + static_cast<size_t>(mt.height() - 1 - tmy) * mt.width() * 4
            : nullptr;
    float v = toContent.d * cy + toContent.ty;
    const uint8_t *r0 = nullptr, *r1 = nullptr;
    int wy = 0;
    if (!m_bilinear) {
      int iy = static_cast<int>(std::floor(v)), ty = cr.y + iy;
      if (iy >= 0 && iy < cr.h && ty >= 0 && ty < ct.height()) r0 = r1 = contentRow(ty);
    } else {
      float fv = v - 0.5f;
      int y0 = static_cast<int>(std::floor(fv));
      wy = static_cast<int>((fv - y0) * 256.f + 0.5f);
      auto clampY = [&](int yy) {
        return std::clamp(cr.y + std::clamp(yy, 0, cr.h - 1), 0, ct.height() - 1);
      };
      // y0 counts upwards, so r0 is the lower row and r1 the one above it, matching bottom and top
      // in the blend below.
      r0 = contentRow(clampY(y0));
      r1 = contentRow(clampY(y0 + 1));
    }
    for (int i = 0; i < block.w; ++i) {
      const Column& col = columns[static_cast<size_t>(i)];
      uint8_t* px = row + static_cast<size_t>(i) * 4;
      // Read before the pixel is overwritten, or the tile counts would miss the change.
      const uint8_t before = px[3];
      bool open = maskRow && col.mask >= 0 && maskRow[col.mask] > threshold;
      if (open != m_visibleInside || !r0 || col.c0 < 0) {
        std::memset(px, 0, 4);
      } else if (!m_bilinear) {
        std::memcpy(px, r0 + col.c0, 4);
      } else {
        const uint8_t *p00 = r0 + col.c0, *p10 = r0 + col.c1, *p01 = r1 + col.c0,
                      *p11 = r1 + col.c1;
        for (int ch = 0; ch < 4; ++ch) {
          int bottom = p00[ch] * (256 - col.wx) + p10[ch] * col.wx;
          int top = p01[ch] * (256 - col.wx) + p11[ch] * col.wx;
          // The two weights multiply to a scale of 65536, and 32768 rounds the shift. Values 100
          // and 200 with wx = 64 and wy = 0 give 32000, then 8192000, and finally 125. The largest
          // sum, 255 * 65536 plus the rounding, fits an int.
          px[ch] = static_cast<uint8_t>((bottom * (256 - wy) + top * wy + 32768) >> 16);
        }
      }
      int t = (block.x + i) / kTile;
      countAlpha(before, px[3], &opaqueRow[t], &clearRow[t]);
    }
  }
}

// Rewrites the output pixels of a block, which must lie inside the output because no write is
// bounds-checked. An empty block returns before touchRaw and apply.
void MaskedSpriteCache::recompose(IntRect block) {
  if (block.empty()) return;
  // The test is exact, so even a tiny rotation takes the general path, where both coordinates are
  // worked out for each pixel.
  if (m_outToMask.b == 0 && m_outToMask.c == 0 && m_outToContent.b == 0 && m_outToContent.c == 0) {
    recomposeAxisAligned(block);
    m_out->touchRaw(block);
    m_out->apply();
    composedPixels += static_cast<uint64_t>(block.w) * block.h;
    return;
  }
  const Sprite& content = *m_content;
  const Sprite& mask = *m_mask;
  const Texture& ct = *content.texture;
  const IntRect& cr = content.region;
  const int outWidth = m_out->width();
  uint8_t* out = m_out->mutableData();
  const uint8_t* src = ct.data();
  const float threshold = m_cutoff * 255.f;
  const Affine2& toMask = m_outToMask;
  const Affine2& toContent = m_outToContent;
  // The texel of region pixel (x, y), clamped to the region and the texture.
  auto texel = [&](int x, int y) {
    int tx = std::clamp(cr.x + std::clamp(x, 0, cr.w - 1), 0, ct.width() - 1);
    int ty = std::clamp(cr.y + std::clamp(y, 0, cr.h - 1), 0, ct.height() - 1);
    return src + (static_cast<size_t>(ct.height() - 1 - ty) * ct.width() + tx) * 4;
  };
  for (int y = block.y; y < block.y + block.h; ++y) {
    uint8_t* row = out + static_cast<size_t>(y) * outWidth * 4;
    const float cy = y + 0.5f;
    int* opaqueRow = &m_tileOpaque[static_cast<size_t>(y / kTile) * m_tilesX];
    int* clearRow = &m_tileClear[static_cast<size_t>(y / kTile) * m_tilesX];
    for (int x = block.x; x < block.x + block.w; ++x) {
      const float cx = x + 0.5f;
      float mx = toMask.a * cx + toMask.c * cy + toMask.tx;
      float my = toMask.b * cx + toMask.d * cy + toMask.ty;
      // alphaAt gives 0 outside the mask, so unless the cutoff is negative those pixels are
      // closed.
      bool open = alphaAt(mask, static_cast<int>(std::floor(mx)),
                          static_cast<int>(std::floor(my))) > threshold;
      uint8_t* px = row + static_cast<size_t>(x) * 4;
      const uint8_t before = px[3];
      float u = toContent.a * cx + toContent.c * cy + toContent.tx;
      float v = toContent.b * cx + toContent.d * cy + toContent.ty;
      if (open != m_visibleInside) {
        std::memset(px, 0, 4);
      } else if (!m_bilinear) {
        int ix = static_cast<int>(std::floor(u)), iy = static_cast<int>(std::floor(v));
        int tx = cr.x + ix, ty = cr.y + iy;
        if (ix >= 0 && iy >= 0 && ix < cr.w && iy < cr.h && tx >= 0 && ty >= 0 && tx < ct.width() &&
            ty < ct.height())
          std::memcpy(px, src + (static_cast<size_t>(ct.height() - 1 - ty) * ct.width() + tx) * 4,
                      4);
        else
          std::memset(px, 0, 4);
      } else {
        // Bilinear between the four texel centres around (u, v), in 8-bit fixed point.
        float fu = u - 0.5f, fv = v - 0.5f;
        // Texel centres lie at halves: u = 3.5 gives x0 = 3 with weight 0, texel 3 alone, while u
        // = 4 gives weight 128, an even mix of texels 3 and 4.
        int x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
        int wx = static_cast<int>((fu - x0) * 256.f + 0.5f),
            wy = static_cast<int>((fv - y0) * 256.f + 0.5f);
        const uint8_t* p00 = texel(x0, y0);
        const uint8_t* p10 = texel(x0 + 1, y0);
        const uint8_t* p01 = texel(x0, y0 + 1);
        const uint8_t* p11 = texel(x0 + 1, y0 + 1);
        for (int ch = 0; ch < 4; ++ch) {
          int bottom = p00[ch] * (256 - wx) + p10[ch] * wx;
          int top = p01[ch] * (256 - wx) + p11[ch] * wx;
          px[ch] = static_cast<uint8_t>((bottom * (256 - wy) + top * wy + 32768) >> 16);
        }
      }
      countAlpha(before, px[3], &opaqueRow[x / kTile], &clearRow[x / kTile]);
    }
  }
  // The pixels were written through the raw pointer, so the block is reported before apply, once
  // for the whole block rather than per pixel.
  m_out->touchRaw(block);
  m_out->apply();
  composedPixels += static_cast<uint64_t>(block.w) * block.h;
}

// Draws the composition as runs of equal tiles, one tile row at a time. A composition in the
// content's own pixels has no screen rectangle and is left alone, as is a fully transparent tint.
void MaskedSpriteCache::drawOnScreen(RenderBackend& backend, Color tint) {
  if (!m_out || !m_onScreen || tint.a <= 0) return;
  const int w = m_out->width(), h = m_out->height();
  const bool translucent = tint.a < 1;
  enum Kind { kEmpty, kOpaque, kMixed };
  auto kind = [&](int tx, int ty) {
    size_t i = static_cast<size_t>(ty) * m_tilesX + tx;
    int area =
        (std::min(w, (tx + 1) * kTile) - tx * kTile) * (std::min(h, (ty + 1) * kTile) - ty * kTile);
    if (m_tileClear[i] == area) return kEmpty;
    // A translucent tint makes even a fully opaque tile mixed, because copying it would hide what
    // lies below.
    return m_tileOpaque[i] == area && !translucent ? kOpaque : kMixed;
  };
  for (int ty = 0; ty < m_tilesY; ++ty) {
    const int y0 = ty * kTile, rows = std::min(h, y0 + kTile) - y0;
    // Tiles that are mixed, opaque, opaque and empty give two quads: one blended, one copied over
    // two tiles. The loop moves on by setting tx to the end of the run.
    for (int tx = 0; tx < m_tilesX;) {
      Kind k = kind(tx, ty);
      int end = tx + 1;
      while (end < m_tilesX && kind(end, ty) == k) ++end;
      if (k != kEmpty) {
        const int x0 = tx * kTile, cols = std::min(w, end * kTile) - x0;
        QuadDraw q;
        q.texture = m_out.get();
        q.src = {x0, y0, cols, rows};
        // Corners fall on whole pixels and the quad is as large as its source, so texels land 1:1
        // and neighbouring runs meet without a gap or overlap.
        float sx = static_cast<float>(m_screenRect.x + x0),
              sy = static_cast<float>(m_screenRect.y + y0);
        q.topLeft = {sx, sy};
        q.topRight = {sx + cols, sy};
        q.bottomLeft = {sx, sy + rows};
        q.tint = tint;
        q.blend = k == kMixed;
        backend.draw(q);
      }
      tx = end;
    }
  }
}

}  // namespace peekshot::engine
