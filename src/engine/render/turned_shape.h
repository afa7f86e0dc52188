#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/vec.h"

namespace peekshot::engine {

// The byte order of a block of output pixels: the renderer's own (a window's surface is
// often B, G, R, A in memory), so that copying the block needs no conversion.
enum class PixelOrder : uint8_t { RGBA, BGRA };

// One draw of a texture turned on the CPU: the texture region (texture pixels, top-down
// rows), the three output corners it lands on (top-left, top-right and bottom-left of the
// picture), the block of output pixels it fills and their byte order.
struct TurnedShape {
  IntRect src;
  Vec2 topLeft, topRight, bottomLeft;
  IntRect block;
  PixelOrder order = PixelOrder::RGBA;
  friend bool operator==(const TurnedShape&, const TurnedShape&) = default;
};

// A texture's pixels already resampled into the block of one turned shape, made away from
// the main thread by whatever fills the texture (a camera), so that drawing the texture in
// that shape is a plain copy. It belongs to one version of the texture's pixels.
struct TurnedCopy {
  TurnedShape shape;
  uint64_t version = 0;
  std::vector<uint8_t> pixels;  // block.w * block.h * 4 bytes, top row first
  bool covered = false;         // every pixel of the block lies inside the quad
  // When known, the only parts of the block that are not wholly transparent (block
  // pixels): the rest of it need not be drawn.
  std::vector<IntRect> parts;
  bool hasParts = false;
};

}  // namespace peekshot::engine
