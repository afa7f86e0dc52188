#pragma once

#include <cstdint>
#include <vector>

namespace peekshot::engine {

// Decoded pixels: 8-bit RGBA, top row first.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

}  // namespace peekshot::engine
