#pragma once

#include "engine/core/component_type.h"
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"

namespace peekshot::engine {

// A rectangle as [x, y, w, h] in scene data.
template <>
struct FieldTraits<Rect> {
  static void read(Rect& out, const Json& j, LoadContext& ctx);
  static Json write(Rect r) { return Json::array({r.x, r.y, r.w, r.h}); }
};

// A texture (a camera picture, a download) stretched over the object's rectangle. The
// part shown is `uvRect`, in fractions of the texture with y from the bottom. When
// `materialTexture` is set it is what is drawn.
class RawImage : public Graphic {
 public:
  TextureRef texture;
  TextureRef materialTexture;
  Color color = Color::white();
  Rect uvRect{0, 0, 1, 1};

  static void describe(Describe<RawImage>& d);
  void draw(RenderContext& ctx) override;
  Texture* shownTexture() const { return materialTexture ? materialTexture.get() : texture.get(); }
};

}  // namespace peekshot::engine
