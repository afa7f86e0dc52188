#pragma once

#include "os/image/png_jpeg_codec.h"
#include "os/text/ttf_text_rasterizer.h"

namespace peekshot::test {

// The desktop picture codec and text rasterizer, for tests that load real assets.
inline const os::PngJpegCodec& codec() {
  static const os::PngJpegCodec instance;
  return instance;
}

inline const os::TtfTextRasterizer& text() {
  static const os::TtfTextRasterizer instance;
  return instance;
}

}  // namespace peekshot::test
