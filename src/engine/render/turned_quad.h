#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/vec.h"
#include "engine/render/render_backend.h"
#include "engine/render/turned_shape.h"

namespace peekshot::engine {

// A turned (or mirrored, or sheared) quad drawn on the CPU: the software renderer's own
// triangle filler costs tens of milliseconds for a camera picture across the screen, and
// reads outside large textures. The picture is resampled (nearest texel) straight from
// the texture's CPU copy into an axis-aligned block of output pixels, which the backend
// then copies to the screen as a plain rectangle.

// The output pixels the quad touches (its bounding box, in whole pixels), within `clip`.
// Empty when the quad is degenerate or lies outside.
IntRect turnedQuadBounds(const QuadDraw& quad, IntRect clip);

// Texels to resample from: 8-bit RGBA, top row first, `width` texels a row.
struct TexelView {
  const uint8_t* rgba = nullptr;
  int width = 0, height = 0;
};

// The largest block of output pixels a turned copy is made for: more than a 4K screen.
inline constexpr int64_t kMaxTurnedBlockPixels = int64_t{4096} * 4096;

// The quad's draw into the `rect` block of output pixels, in `order`.
TurnedShape turnedShapeOf(const QuadDraw& quad, IntRect rect, PixelOrder order);

// Fills the shape's block of output pixels (`pitch` bytes a row, top row first, in the
// shape's byte order) with its picture resampled from `texels`, as below. The same shape
// and texels give the same pixels on any thread.
bool resampleTurnedQuad(const TurnedShape& shape, TexelView texels, uint8_t* pixels, int pitch);

// The pixels of each row of the shape's block whose centres lie inside the quad: row y
// (counted in the block) from lo[y] to hi[y], end excluded, as the resample fills them.
void turnedRowSpans(const TurnedShape& shape, std::vector<int>& lo, std::vector<int>& hi);

// The parts of a block of pixels (`w` x `h`, top row first, w * 4 bytes a row) that are
// not wholly transparent: in bands of `band` rows, the runs of columns that hold a pixel
// with some alpha, runs less than `band` columns apart taken as one.
std::vector<IntRect> visibleParts(const uint8_t* pixels, int w, int h, int band);

// Fills the `rect` block of output pixels (RGBA, `pitch` bytes a row, top row first) with
// the quad's picture: each pixel whose centre lies inside the quad takes the texel under
// it; the others become transparent. True when every pixel of the block is inside (the
// block can then be copied without blending if the picture is opaque).
bool resampleTurnedQuad(const QuadDraw& quad, IntRect rect, uint8_t* pixels, int pitch);

}  // namespace peekshot::engine
