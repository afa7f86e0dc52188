/*
 * Draws one sprite or a plain rectangle into the object's rectangle. Each draw works out the
 * colour afresh, so a change of the button's state shows in the next draw without any
 * notification.
 */
#include "engine/ui/image.h"

#include "engine/core/object.h"
#include "engine/data/asset_store.h"
#include "engine/ui/button.h"

namespace peekshot::engine {

void Image::describe(Describe<Image>& d) {
  d.field("sprite", &Image::sprite);
  d.field("color", &Image::color);
  d.field("raycastTarget", &Image::raycastTarget);
  d.field("preserveAspect", &Image::preserveAspect);
  d.field("drawWhenEmpty", &Image::drawWhenEmpty);
}

Color Image::drawColor() const {
  Color c = color;
  if (const Button* b = object().get<Button>(); b && !b->interactable) {
    Color t = Button::kDisabledTint;
    c = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a};
  }
  return c;
}

void Image::draw(RenderContext& ctx) {
  Rect r = rect();
  Color c = drawColor();
  if (!sprite || !sprite->texture) {
    if (drawWhenEmpty) ctx.fillRect(r, object().worldMatrix(), c);
    return;
  }
  // The size checks guard the divisions below. A 50 x 50 sprite in a 200 x 100 rectangle has
  // aspect 1 against 2, so the width becomes 100 and x moves in by 50, centring it.
  if (preserveAspect && sprite->region.w > 0 && sprite->region.h > 0 && r.w > 0 && r.h > 0) {
    float aspect = static_cast<float>(sprite->region.w) / sprite->region.h;
    if (r.w / r.h > aspect) {
      float w = r.h * aspect;
      r = {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
    } else {
      float h = r.w / aspect;
      r = {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
    }
  }
  ctx.drawSpriteInRect(*sprite, r, object().worldMatrix(), c);
}

}  // namespace peekshot::engine
