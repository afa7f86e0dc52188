#pragma once

#include "engine/services/text_rasterizer.h"

namespace peekshot::os {

// Text through SDL_ttf. The fonts it opens are cached for the process and shared by every
// rasterizer (a font is opened once per size).
class TtfTextRasterizer final : public engine::TextRasterizer {
 public:
  std::shared_ptr<engine::Texture> render(const std::string& fontPath, int pixelSize,
                                          const std::string& text, engine::HorizontalAlign align,
                                          int wrapWidth,
                                          std::string* error = nullptr) const override;
  int lineHeight(const std::string& fontPath, int pixelSize) const override;
};

}  // namespace peekshot::os
