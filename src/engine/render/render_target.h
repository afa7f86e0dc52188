#pragma once

#include <vector>

#include "engine/core/vec.h"
#include "engine/render/bitmap.h"

namespace peekshot::engine {

// An off-screen colour target drawn on the CPU, so that what it holds is exact and the
// same on every machine. Pixel rows run top-down; rectangles are in target pixels with
// the origin at the top-left (a pixel projection with left 0, top 0).
class RenderTarget {
 public:
  RenderTarget(int width, int height);
  int width() const { return m_width; }
  int height() const { return m_height; }
  void clear(Color c);
  // Draws a picture stretched over `dst` (bilinear), the right way up, whatever its
  // aspect ratio.
  void drawStretched(const Bitmap& picture, IntRect dst);
  // RGBA, top row first, as a texture or a Bitmap holds them.
  const std::vector<uint8_t>& pixels() const { return m_pixels; }

 private:
  int m_width;
  int m_height;
  std::vector<uint8_t> m_pixels;
};

}  // namespace peekshot::engine
