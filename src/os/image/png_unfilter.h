#pragma once

#include <cstddef>
#include <cstdint>

namespace peekshot::os {

// Undoes a PNG row's filter (0 none, 1 sub, 2 up, 3 average, 4 Paeth) in place, for 8-bit
// samples of `bpp` bytes a pixel (1 to 4). `prev` is the row above, already unfiltered (all
// zero for the first row). Both rows must be readable 4 bytes past `rowBytes`; nothing past
// it is changed. False for an unknown filter or a pixel size out of range.
bool unfilterPngRow(uint8_t* row, const uint8_t* prev, size_t rowBytes, int filter, int bpp);

}  // namespace peekshot::os
