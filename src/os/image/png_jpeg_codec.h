#pragma once

#include "engine/services/image_codec.h"

namespace peekshot::os {

// PNG and JPEG on libspng and libjpeg-turbo, the libraries made for hostile input: the size
// is checked from the header before anything is allocated, and a picture is reduced to the
// size it is shown at while it decodes.
class PngJpegCodec final : public engine::ImageCodec {
 public:
  Result decode(std::span<const uint8_t> bytes, const engine::DecodeBudget& budget) const override;
  std::vector<uint8_t> encodePng(const engine::Bitmap& image) const override;
  using ImageCodec::decode;
};

}  // namespace peekshot::os
