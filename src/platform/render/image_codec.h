#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace peekshot::platform {

// Decoded pixels: 8-bit RGBA, top row first.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

// PNG encode and PNG/JPEG decode. Images larger than kMaxDimension on either side are
// rejected from their header, before any pixel memory is allocated.
class ImageCodec {
 public:
  static constexpr int kMaxDimension = 8192;

  // Decodes PNG or JPEG bytes; on failure returns nothing and says why in `error`.
  static std::optional<Bitmap> decode(std::span<const uint8_t> bytes, std::string* error = nullptr);
  static std::optional<Bitmap> decodeFile(const std::string& path, std::string* error = nullptr);
  // A complete PNG file; empty on failure.
  static std::vector<uint8_t> encodePng(const Bitmap& image);
};

}  // namespace peekshot::platform
