#pragma once

#include <memory>
#include <string>

#include "platform/render/texture.h"

namespace peekshot::platform {

enum class HorizontalAlign { Left, Center, Right };

// Turns text into a texture of white glyphs on transparent pixels (the draw tints it).
// Lines break at "\n" and, when `wrapWidth` > 0, wherever a word would pass that width.
class TextRasterizer {
 public:
  // Null (and a reason in `error`) when the font cannot be opened. An empty text gives a
  // 1 x 1 transparent texture.
  static std::shared_ptr<Texture> render(const std::string& fontPath, int pixelSize,
                                         const std::string& text, HorizontalAlign align,
                                         int wrapWidth, std::string* error = nullptr);
  // Height of one line in pixels for the font at this size (0 when it cannot be opened).
  static int lineHeight(const std::string& fontPath, int pixelSize);
};

}  // namespace peekshot::platform
