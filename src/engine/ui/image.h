#pragma once

#include "engine/core/component_type.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"

namespace peekshot::engine {

// A sprite stretched over the object's rectangle (or fitted into it, keeping the
// sprite's shape, with `preserveAspect`). Without a sprite it draws nothing, unless
// `drawWhenEmpty` asks for a plain rectangle of `color`; it takes raycasts either way.
// A Button on the same object tints it when the button is not interactable.
class Image : public Graphic {
 public:
  SpriteRef sprite;
  Color color = Color::white();
  bool preserveAspect = false;
  bool drawWhenEmpty = false;

  static void describe(Describe<Image>& d);
  void draw(RenderContext& ctx) override;
  // The colour drawn with: `color`, tinted by a button that is not interactable.
  Color drawColor() const;
};

}  // namespace peekshot::engine
