#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"

namespace peekshot::engine {

enum class HorizontalAlign { Left, Center, Right };

// Turns text into a texture of white glyphs on transparent pixels (the draw tints it).
// Lines break at "\n" and, when `wrapWidth` > 0, wherever a word would pass that width.
// Called on the main thread.
class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  // Null (and a reason in `error`) when the font cannot be opened. An empty text gives a
  // 1 x 1 transparent texture.
  virtual std::shared_ptr<Texture> render(const std::string& fontPath, int pixelSize,
                                          const std::string& text, HorizontalAlign align,
                                          int wrapWidth, std::string* error = nullptr) const = 0;
  // Height of one line in pixels for the font at this size (0 when it cannot be opened).
  virtual int lineHeight(const std::string& fontPath, int pixelSize) const = 0;
};

// The null form: no font opens ("no text rasterizer"), so no text is drawn.
class NullTextRasterizer final : public TextRasterizer {
 public:
  std::shared_ptr<Texture> render(const std::string&, int, const std::string&, HorizontalAlign, int,
                                  std::string* error) const override {
    if (error) *error = "no text rasterizer";
    return nullptr;
  }
  int lineHeight(const std::string&, int) const override { return 0; }
};

}  // namespace peekshot::engine
