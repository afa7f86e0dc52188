#pragma once

#include <memory>
#include <string>

#include "engine/core/vec.h"
#include "engine/render/texture.h"

namespace peekshot::engine {

// A picture cut from a texture: a region in texture pixels (x from the left, y from the
// bottom), a pivot relative to that region (0.5, 0.5 is its centre) and how many texture
// pixels make one world unit.
struct Sprite {
  TextureRef texture;
  IntRect region;
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 1;
  std::string source;  // the asset text it was loaded from, for the trace

  static std::shared_ptr<Sprite> create(TextureRef texture, IntRect region,
                                        Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 1) {
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->region = region;
    s->pivot = pivot;
    s->pixelsPerUnit = pixelsPerUnit;
    return s;
  }
  // Size in world units.
  Vec2 size() const { return {region.w / pixelsPerUnit, region.h / pixelsPerUnit}; }
};

using SpriteRef = std::shared_ptr<const Sprite>;

}  // namespace peekshot::engine
