/*
 * Draws a sprite plainly or through the scene's mask, and converts the mask setting to and from
 * scene data. Drawing settles the cheap cases first: nothing to show, no interaction, no mask
 * found. Only then does a cache owned by the renderer compose a masked picture, which goes out
 * either in screen pixels or stretched over the sprite's rectangle. All these routes share one
 * matrix, so flips act alike in each.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/core/object.h"
#include "engine/data/asset_store.h"
#include "engine/render/render_backend.h"
#include "engine/render/sprite_mask.h"

namespace peekshot::engine {

namespace {
// Indexed by the enum's numeric value, so the order must match its declaration.
constexpr const char* kInteractionNames[] = {"None", "VisibleInsideMask", "VisibleOutsideMask"};
}

void FieldTraits<SpriteMaskInteraction>::read(SpriteMaskInteraction& out, const Json& j,
                                              LoadContext& ctx) {
  if (j.is_number_integer()) {
    // Read as 64 bits so that 4294967296 meets the range test instead of wrapping to 0 in a 32-bit
    // int.
    int64_t v = j.get<int64_t>();
    if (v < 0 || v > 2) ctx.fail("mask interaction out of range (0..2)");
    out = static_cast<SpriteMaskInteraction>(v);
    return;
  }
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    for (int i = 0; i < 3; ++i)
      if (s == kInteractionNames[i]) {
        out = static_cast<SpriteMaskInteraction>(i);
        return;
      }
  }
  ctx.fail("expected \"None\", \"VisibleInsideMask\" or \"VisibleOutsideMask\"");
}

Json FieldTraits<SpriteMaskInteraction>::write(SpriteMaskInteraction v) {
  return kInteractionNames[static_cast<int>(v)];
}

// Defined here because the header only forward-declares MaskedSpriteCache, and unique_ptr needs
// the complete type to delete it.
SpriteRenderer::SpriteRenderer() = default;
SpriteRenderer::~SpriteRenderer() = default;

void SpriteRenderer::describe(Describe<SpriteRenderer>& d) {
  d.field("sprite", &SpriteRenderer::sprite);
  d.field("color", &SpriteRenderer::color);
  d.property<int>("sortingOrder", &SpriteRenderer::sortingOrder, &SpriteRenderer::setSortingOrder);
  d.field("flipX", &SpriteRenderer::flipX);
  d.field("flipY", &SpriteRenderer::flipY);
  d.field("maskInteraction", &SpriteRenderer::maskInteraction);
}

Affine2 SpriteRenderer::drawMatrix() const {
  // On the right of the product, the flip acts before the object's placement: with flipX, local
  // (2, 1) becomes (-2, 1).
  Affine2 flip{flipX ? -1.f : 1.f, 0, 0, flipY ? -1.f : 1.f, 0, 0};
  return object().worldMatrix() * flip;
}

void SpriteRenderer::draw(RenderContext& ctx) {
  if (!sprite || !sprite->texture || color.a <= 0) return;
  Affine2 world = drawMatrix();
  if (maskInteraction == SpriteMaskInteraction::None) {
    ctx.drawSprite(*sprite, world, color);
    return;
  }
  const SpriteMask* mask = ctx.maskFor(object().scene());
  if (!mask) {
    // Nothing opens a window: only the outside of a mask is visible.
    if (maskInteraction == SpriteMaskInteraction::VisibleOutsideMask)
      ctx.drawSprite(*sprite, world, color);
    return;
  }
  if (!m_maskCache) m_maskCache = std::make_unique<MaskedSpriteCache>();
  ScreenPlacement screen{ctx.worldToPixels(), ctx.backend().width(), ctx.backend().height()};
  Texture* composed =
      m_maskCache->compose(sprite, world, *mask, mask->object().worldMatrix(),
                           maskInteraction == SpriteMaskInteraction::VisibleInsideMask, &screen);
  if (!composed) return;
  // Describes the latest compose call, so it must be asked after it. The tint is applied only when
  // drawing, so a colour change needs no recomposition.
  if (m_maskCache->onScreen()) {
    m_maskCache->drawOnScreen(ctx.backend(), color);
    return;
  }
  ctx.drawRegion(*composed, {0, 0, composed->width(), composed->height()}, spriteLocalRect(*sprite),
                 world, color);
}

}  // namespace peekshot::engine
