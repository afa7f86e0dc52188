#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace peekshot::engine {

class MaskedSpriteCache;

// How a sprite display relates to the sprite masks of its scene.
enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

// Scene data names the interaction ("None", "VisibleInsideMask", "VisibleOutsideMask");
// its number (0, 1, 2) is accepted too.
template <>
struct FieldTraits<SpriteMaskInteraction> {
  static void read(SpriteMaskInteraction& out, const Json& j, LoadContext& ctx);
  static Json write(SpriteMaskInteraction v);
};

// Draws a sprite at its object: the sprite's pivot on the object's origin, region /
// pixels-per-unit units large, placed by the object's world matrix and mirrored about
// the pivot by the flips.
class SpriteRenderer : public Component, public Drawable {
 public:
  SpriteRenderer();
  ~SpriteRenderer() override;

  SpriteRef sprite;
  Color color = Color::white();
  bool flipX = false;
  bool flipY = false;
  SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;

  static void describe(Describe<SpriteRenderer>& d);
  int sortingOrder() const override { return m_sortingOrder; }
  void setSortingOrder(int order) { m_sortingOrder = order; }
  void draw(RenderContext& ctx) override;

  // The world matrix the sprite is drawn with (the flips included).
  Affine2 drawMatrix() const;
  // The masked composition, when there is one (for tests and benchmarks).
  const MaskedSpriteCache* maskCache() const { return m_maskCache.get(); }

 private:
  int m_sortingOrder = 0;
  std::unique_ptr<MaskedSpriteCache> m_maskCache;
};

}  // namespace peekshot::engine
