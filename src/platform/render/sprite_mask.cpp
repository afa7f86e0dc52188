/*
 * Tests points against a mask sprite's alpha and composes masked copies of sprites on the CPU.
 * Both go through affine maps between world space and region pixels, which count from the region's
 * bottom-left, while texture rows are stored top-down, so rows are flipped wherever memory is
 * touched. The compose step compares its inputs with those of the previous call and then returns
 * the cached texture, redoes the part under a changed mask rectangle, or rebuilds it all.
 */
#include "platform/render/sprite_mask.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/object.h"
#include "platform/data/asset_store.h"

namespace peekshot::platform {

void SpriteMask::describe(Describe<SpriteMask>& d) {
  d.field("sprite", &SpriteMask::sprite);
  d.field("alphaCutoff", &SpriteMask::alphaCutoff);
}

namespace {

// Region pixels (from the region's bottom-left) to the sprite's local units and back.
Affine2 regionToLocal(const Sprite& s) {
  float k = 1.f / s.pixelsPerUnit;
  return {k, 0, 0, k, -s.pivot.x * s.region.w * k, -s.pivot.y * s.region.h * k};
}
// Exact inverse of regionToLocal. With 100 pixels per unit, a 200-pixel-wide region and pivot 0.5,
// local x from -1 to 1 maps to pixels 0 to 200.
Affine2 localToRegion(const Sprite& s) {
  float k = s.pixelsPerUnit;
  return {k, 0, 0, k, s.pivot.x * s.region.w, s.pivot.y * s.region.h};
}

// Alpha of a region pixel of a sprite, 0 outside the region or the texture.
uint8_t alphaAt(const Sprite& s, int x, int y) {
  // Outside the region counts as fully transparent, so neighbouring pictures in a shared texture
  // cannot leak into the mask.
  if (x < 0 || y < 0 || x >= s.region.w || y >= s.region.h) return 0;
  const Texture& t = *s.texture;
  int tx = s.region.x + x, ty = s.region.y + y;
  if (tx < 0 || ty < 0 || tx >= t.width() || ty >= t.height()) return 0;
  // Flips the row, then takes the fourth byte of the pixel: in a texture 64 high, ty = 0 reads
  // stored row 63.
  return t.data()[(static_cast<size_t>(t.height() - 1 - ty) * t.width() + tx) * 4 + 3];
}

// Cuts a rectangle to 0..w by 0..h; one wholly outside gives an empty rectangle.
IntRect clip(IntRect r, int w, int h) {
  int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
  int x1 = std::min(w, r.x + r.w), y1 = std::min(h, r.y + r.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

bool SpriteMask::isOpenAt(Vec2 world) const {
  if (!sprite || !sprite->texture || sprite->pixelsPerUnit <= 0) return false;
  Affine2 inv;
  if (!object().worldMatrix().inverse(inv)) return false;
  Vec2 p = localToRegion(*sprite).apply(inv.apply(world));
  // Floor, not a plain cast: -0.3 would truncate to pixel 0 and count as inside, while floor gives
  // -1, which alphaAt answers with 0.
  int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
  // Strictly above: the default cutoff 0.2 gives 51, so alpha 51 is closed and 52 is open.
  return alphaAt(*sprite, x, y) > alphaCutoff * 255.f;
}

// The returned texture belongs to this cache; a later call may redraw it in place or, for another
// content size, replace it.
Texture* MaskedSpriteCache::compose(const SpriteRef& content, const Affine2& contentWorld,
                                    const SpriteMask& mask, const Affine2& maskWorld,
                                    bool visibleInside) {
  const SpriteRef& maskSprite = mask.sprite;
  if (!content || !content->texture || content->region.empty() || content->pixelsPerUnit <= 0)
    return nullptr;
  if (!maskSprite || !maskSprite->texture || maskSprite->pixelsPerUnit <= 0) return nullptr;
  const Texture& ct = *content->texture;
  const Texture& mt = *maskSprite->texture;
  int w = content->region.w, h = content->region.h;

  // The mask's pixel version is left out on purpose: if it alone differs, the partial path below
  // is enough. The matrices are compared bit by bit, so any movement forces a full rebuild.
  bool same = m_out && m_content == content && m_mask == maskSprite &&
              m_contentVersion == ct.version() && m_maskWidth == mt.width() &&
              m_maskHeight == mt.height() && m_cutoff == mask.alphaCutoff &&
              m_visibleInside == visibleInside &&
              std::memcmp(&m_contentWorld, &contentWorld, sizeof(Affine2)) == 0 &&
              std::memcmp(&m_maskWorld, &maskWorld, sizeof(Affine2)) == 0;
  if (same && m_maskVersion == mt.version()) return m_out.get();

  if (!same) {
    Affine2 maskInv;
    if (!maskWorld.inverse(maskInv)) return nullptr;
    // Reads right to left: content pixel, content local, world, mask local, mask pixel. recompose
    // then needs one transform per pixel.
    m_toMask = localToRegion(*maskSprite) * maskInv * contentWorld * regionToLocal(*content);
    if (!m_out || m_out->width() != w || m_out->height() != h) {
      m_out = std::make_shared<Texture>(w, h);
      m_out->setWrap(WrapMode::Clamp);
    }
    m_out->setFilter(ct.filter());
    m_content = content;
    m_mask = maskSprite;
    m_contentVersion = ct.version();
    m_maskVersion = mt.version();
    m_maskWidth = mt.width();
    m_maskHeight = mt.height();
    m_cutoff = mask.alphaCutoff;
    m_visibleInside = visibleInside;
    m_contentWorld = contentWorld;
    m_maskWorld = maskWorld;
    recompose({0, 0, w, h});
    return m_out.get();
  }

  // Only the mask's pixels changed: recompose the content pixels over the changed part.
  IntRect changed = mt.lastChangeRect(m_maskVersion);
  // Updated only after lastChangeRect has used the old value, and before the early return, so a
  // change outside the mask's region is not looked at again.
  m_maskVersion = mt.version();
  const IntRect& mr = maskSprite->region;
  // Top-down texture rows to the mask region's bottom-up pixels.
  IntRect inRegion =
      clip({changed.x - mr.x, mt.height() - changed.y - changed.h - mr.y, changed.w, changed.h},
           mr.w, mr.h);
  if (inRegion.empty()) return m_out.get();
  Affine2 back;
  // A content matrix flattened to a line has no way back from mask to content, so the whole region
  // is redone.
  if (!m_toMask.inverse(back)) {
    recompose({0, 0, w, h});
    return m_out.get();
  }
  // Under rotation the changed rectangle lands tilted on the content, so the bounding box of its
  // four mapped corners is used.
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
  // Together with `lo`, a span from 3.4 to 7.2 becomes 2 to 9.
  auto hi = [](float v) { return static_cast<int>(std::min(1e9f, std::ceil(v))) + 1; };
  int bx0 = lo(x0), by0 = lo(y0);
  recompose(clip({bx0, by0, hi(x1) - bx0, hi(y1) - by0}, w, h));
  return m_out.get();
}

// Writes every pixel of the block, copied or cleared, so nothing of the earlier picture remains
// there. Needs `m_out`, `m_toMask` and the cached inputs to be set first.
void MaskedSpriteCache::recompose(IntRect block) {
  if (block.empty()) return;
  const Sprite& content = *m_content;
  const Sprite& mask = *m_mask;
  const Texture& ct = *content.texture;
  int h = content.region.h;
  uint8_t* out = m_out->mutableData();
  const uint8_t* src = ct.data();
  float threshold = m_cutoff * 255.f;
  const Affine2& a = m_toMask;
  for (int y = block.y; y < block.y + block.h; ++y) {
    uint8_t* row = out + static_cast<size_t>(h - 1 - y) * m_out->width() * 4;
    int ty = content.region.y + y;
    bool rowInTexture = ty >= 0 && ty < ct.height();
    const uint8_t* srcRow =
        rowInTexture ? src + static_cast<size_t>(ct.height() - 1 - ty) * ct.width() * 4 : nullptr;
    // Sampling at pixel centres keeps an unrotated, equally scaled mask off the pixel borders,
    // where rounding could pick either neighbour.
    float cy = y + 0.5f;
    for (int x = block.x; x < block.x + block.w; ++x) {
      float cx = x + 0.5f;
      float mx = a.a * cx + a.c * cy + a.tx, my = a.b * cx + a.d * cy + a.ty;
      bool open = alphaAt(mask, static_cast<int>(std::floor(mx)),
                          static_cast<int>(std::floor(my))) > threshold;
      uint8_t* px = row + static_cast<size_t>(x) * 4;
      int tx = content.region.x + x;
      // One comparison serves both modes: an open pixel shows when visible inside, a closed one
      // when visible outside.
      if (open == m_visibleInside && srcRow && tx >= 0 && tx < ct.width()) {
        std::memcpy(px, srcRow + static_cast<size_t>(tx) * 4, 4);
      } else {
        std::memset(px, 0, 4);
      }
    }
  }
  // The changed block is given in top-down rows: with h = 100, a block at y = 20 and 32 high
  // starts at row 48.
  m_out->touchRaw({block.x, h - block.y - block.h, block.w, block.h});
  m_out->apply();
  composedPixels += static_cast<uint64_t>(block.w) * block.h;
}

}  // namespace peekshot::platform
