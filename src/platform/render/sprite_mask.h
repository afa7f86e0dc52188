#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"

namespace peekshot::platform {

// Opens a window for the sprites of its scene that are shown only inside a mask: a mask
// pixel is open where its alpha is above `alphaCutoff`. It draws nothing itself.
class SpriteMask : public Component, public Drawable {
 public:
  SpriteRef sprite;
  float alphaCutoff = 0.2f;

  static void describe(Describe<SpriteMask>& d);
  void draw(RenderContext&) override {}
  // Whether the mask is open at a world point.
  bool isOpenAt(Vec2 world) const;
};

// A masked sprite composed on the CPU: the content's pixels where the mask is open, else
// transparent, at the content's own resolution. The result is cached; when only the mask
// texture changed (a brush stroke) just the content pixels over the changed mask
// rectangle are recomposed and uploaded, so a 32 x 32 reveal costs about that much.
class MaskedSpriteCache {
 public:
  // `contentWorld` and `maskWorld` are the world matrices the two sprites are drawn with
  // (flips included). Returns the composed texture (the content region's size), or null
  // when nothing can be shown (an empty sprite, a mask without an inverse).
  Texture* compose(const SpriteRef& content, const Affine2& contentWorld, const SpriteMask& mask,
                   const Affine2& maskWorld, bool visibleInside);

  // Content pixels recomposed so far, for benchmarks and tests of the cheap path.
  uint64_t composedPixels = 0;

 private:
  // Recomposes a block of content pixels (counted from the region's bottom-left).
  void recompose(IntRect block);

  std::shared_ptr<Texture> m_out;
  SpriteRef m_content;
  SpriteRef m_mask;
  int m_maskWidth = 0;
  int m_maskHeight = 0;
  uint64_t m_contentVersion = 0;
  uint64_t m_maskVersion = 0;
  Affine2 m_contentWorld;
  Affine2 m_maskWorld;
  float m_cutoff = -1;
  bool m_visibleInside = true;
  Affine2 m_toMask;  // content region pixel -> mask region pixel
};

}  // namespace peekshot::platform
