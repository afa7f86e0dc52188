#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"

namespace peekshot::engine {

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

// Where a masked sprite is shown: the world-to-pixel mapping of the frame and the size of
// the output it is clipped to.
struct ScreenPlacement {
  Affine2 worldToPixels;
  int width = 0;
  int height = 0;
};

// A masked sprite composed on the CPU: the content's pixels where the mask is open, else
// transparent. Given where it is shown and lying axis-aligned there, it is composed at the
// size it covers on screen (the content sampled as its filter says) and drawn 1:1, opaque
// tiles copied, partly open ones blended and closed ones skipped; otherwise (turned, or no
// placement) at the content's own resolution, for the backend to stretch. The result is
// cached; when only the mask texture changed (a brush stroke) just the pixels over the
// changed mask rectangle are recomposed and uploaded, so a 32 x 32 reveal costs about that.
class MaskedSpriteCache {
 public:
  // `contentWorld` and `maskWorld` are the world matrices the two sprites are drawn with
  // (flips included). Returns the composed texture, or null when nothing can be shown (an
  // empty sprite, a mask without an inverse, a picture wholly off screen).
  Texture* compose(const SpriteRef& content, const Affine2& contentWorld, const SpriteMask& mask,
                   const Affine2& maskWorld, bool visibleInside,
                   const ScreenPlacement* screen = nullptr);
  // Whether the last composition was made in screen pixels, and where on screen it lies.
  bool onScreen() const { return m_onScreen; }
  IntRect screenRect() const { return m_screenRect; }
  // Draws a screen composition 1:1 at its place, tile run by tile run.
  void drawOnScreen(RenderBackend& backend, Color tint);

  // Pixels recomposed so far, for benchmarks and tests of the cheap path.
  uint64_t composedPixels = 0;
  // Side of the square tiles the composition is sorted into for drawing.
  static constexpr int kTile = 32;

 private:
  // Recomposes a block of output pixels (top-down rows of the composed texture).
  void recompose(IntRect block);
  // The same, for maps without a turn or a shear: the common case, several times faster.
  void recomposeAxisAligned(IntRect block);
  void resetTiles();

  std::shared_ptr<Texture> m_out;
  SpriteRef m_content;
  SpriteRef m_mask;
  int m_maskWidth = 0;
  int m_maskHeight = 0;
  uint64_t m_contentVersion = 0;
  uint64_t m_maskVersion = 0;
  Affine2 m_contentWorld;
  Affine2 m_maskWorld;
  Affine2 m_worldToPixels;
  float m_cutoff = -1;
  bool m_visibleInside = true;
  bool m_onScreen = false;
  bool m_bilinear = false;
  IntRect m_screenRect;
  // Output pixel centre (x right, y down from the top row) -> region pixel of each sprite.
  Affine2 m_outToContent;
  Affine2 m_outToMask;
  // Per tile, row by row: how many of its pixels are fully opaque and fully transparent.
  int m_tilesX = 0;
  int m_tilesY = 0;
  std::vector<int> m_tileOpaque;
  std::vector<int> m_tileClear;
};

}  // namespace peekshot::engine
