#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/services/image_codec.h"

namespace peekshot::os {

// The most inflated bytes (filtered rows) a PNG may have to be decoded whole.
constexpr size_t kWholeInflateMaxRawBytes = size_t{16} << 20;

// What the streaming decoder would accept of the metadata around the pixels, and where
// inflating at once ends.
struct PngDecodeLimits {
  size_t maxChunkBytes = 0;  // one ancillary chunk
  size_t maxCacheBytes = 0;  // all ancillary chunks together
  int maxCount = 0;          // chunks other than pixel data
  size_t wholeInflateMaxRawBytes = kWholeInflateMaxRawBytes;
};

// The fast form of a PNG decode for the common picture: 8-bit grey, grey and alpha, RGB or
// RGBA, not interlaced, no transparency key. Up to wholeInflateMaxRawBytes of filtered rows
// its pixel data is inflated in one call (libdeflate) into one buffer; a larger picture is
// inflated a row at a time (zlib), two rows held. The rows are unfiltered into the bitmap,
// reduced by the budget's whole factor. Every chunk is bounded before use and the pixel
// data's checksums are checked.
//
// Null when it declines: another kind of PNG, one over the budget, and every file that is
// not exactly well formed (a bad checksum, a short or long stream, an unknown filter, a
// chunk out of bounds). The streaming decoder then takes the file and gives the error, so a
// damaged file reads the same either way.
std::optional<engine::Bitmap> decodePngWhole(std::span<const uint8_t> bytes,
                                             const engine::DecodeBudget& budget,
                                             const PngDecodeLimits& limits);

}  // namespace peekshot::os
