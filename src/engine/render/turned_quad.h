#pragma once

#include <cstdint>

#include "engine/core/vec.h"
#include "engine/render/render_backend.h"

namespace peekshot::engine {

// A turned (or mirrored, or sheared) quad drawn on the CPU: the software renderer's own
// triangle filler costs tens of milliseconds for a camera picture across the screen, and
// reads outside large textures. The picture is resampled (nearest texel) straight from
// the texture's CPU copy into an axis-aligned block of output pixels, which the backend
// then copies to the screen as a plain rectangle.

// The output pixels the quad touches (its bounding box, in whole pixels), within `clip`.
// Empty when the quad is degenerate or lies outside.
IntRect turnedQuadBounds(const QuadDraw& quad, IntRect clip);

// Fills the `rect` block of output pixels (RGBA, `pitch` bytes a row, top row first) with
// the quad's picture: each pixel whose centre lies inside the quad takes the texel under
// it; the others become transparent. True when every pixel of the block is inside (the
// block can then be copied without blending if the picture is opaque).
bool resampleTurnedQuad(const QuadDraw& quad, IntRect rect, uint8_t* pixels, int pitch);

}  // namespace peekshot::engine
