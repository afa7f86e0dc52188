/*
 * Draws a chosen part of a texture over the object's rectangle. The fractional uvRect is put in
 * order, clamped to the texture and rounded to whole pixels; its signs then decide whether the
 * target rectangle is flipped.
 */
#include "engine/ui/raw_image.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/data/asset_store.h"

namespace peekshot::engine {

void FieldTraits<Rect>::read(Rect& out, const Json& j, LoadContext& ctx) {
  if (!j.is_array() || j.size() != 4) ctx.fail("expected [x, y, w, h]");
  float v[4];
  for (size_t i = 0; i < 4; ++i) {
    if (!j[i].is_number()) ctx.fail("expected [x, y, w, h]");
    v[i] = j[i].get<float>();
  }
  out = {v[0], v[1], v[2], v[3]};
}

void RawImage::describe(Describe<RawImage>& d) {
  d.field("texture", &RawImage::texture);
  d.field("materialTexture", &RawImage::materialTexture);
  d.field("color", &RawImage::color);
  d.field("uvRect", &RawImage::uvRect);
  d.field("raycastTarget", &RawImage::raycastTarget);
}

void RawImage::draw(RenderContext& ctx) {
  Texture* t = shownTexture();
  if (!t || t->width() == 0 || t->height() == 0) return;
  Rect r = rect();
  // A negative uv width or height shows the picture mirrored.
  float u0 = std::fmin(uvRect.x, uvRect.x + uvRect.w),
        u1 = std::fmax(uvRect.x, uvRect.x + uvRect.w);
  float v0 = std::fmin(uvRect.y, uvRect.y + uvRect.h),
        v1 = std::fmax(uvRect.y, uvRect.y + uvRect.h);
  u0 = std::fmax(0.f, u0), v0 = std::fmax(0.f, v0), u1 = std::fmin(1.f, u1),
  v1 = std::fmin(1.f, v1);
  // On a texture 200 pixels wide, a uvRect with x 0.75 and w -0.5 spans 0.25 to 0.75, so pixels 50
  // to 150 are shown, mirrored.
  int x0 = static_cast<int>(std::lround(u0 * t->width())),
      x1 = static_cast<int>(std::lround(u1 * t->width()));
  int y0 = static_cast<int>(std::lround(v0 * t->height())),
      y1 = static_cast<int>(std::lround(v1 * t->height()));
  // A part lying outside the texture, or rounding to no pixels, draws nothing.
  if (x1 <= x0 || y1 <= y0) return;
  // The mirrored rectangle starts at the opposite edge with a negative width: x 0, w 100 becomes x
  // 100, w -100, covering the same area.
  if (uvRect.w < 0) r = {r.x + r.w, r.y, -r.w, r.h};
  if (uvRect.h < 0) r = {r.x, r.y + r.h, r.w, -r.h};
  ctx.drawRegion(*t, {x0, y0, x1 - x0, y1 - y0}, r, object().worldMatrix(), color);
}

}  // namespace peekshot::engine
