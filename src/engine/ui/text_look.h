#pragma once

#include <memory>
#include <string>

#include "engine/core/vec.h"
#include "engine/render/texture.h"
#include "engine/services/text_rasterizer.h"

namespace peekshot::engine {

// How a label on a button or a card is dressed: a fill that may ramp from `color` at the
// top of the ink to `bottomColor` at its foot, a round outline around the glyphs and a
// copy of the outlined glyphs dropped beneath them as a shadow. Sizes in pixels.
struct TextLook {
  Color color = Color::white();
  Color bottomColor{};  // fully transparent: the fill is `color` all the way down
  float outline = 0;
  Color outlineColor{0.165f, 0.106f, 0.239f, 1};  // the plum the pictures are outlined in
  float shadow = 0;                               // how far the shadow drops
  Color shadowColor{0, 0, 0, 0.5f};

  friend bool operator==(const TextLook&, const TextLook&) = default;
};

// The glyphs of a rasterised text (white, coverage in alpha) dressed in `look`, cut to
// their ink across (a label is centred by its letters, as one drawn into a picture is) and
// to their lines plus the outline and the shadow down, the lines in the middle. Null when
// the text has no ink.
std::shared_ptr<Texture> dressText(const Texture& glyphs, const TextLook& look);

// A text rendered at the largest pixel size from `pixelSize` down to `minPixelSize` whose
// dressed picture fits `maxWidth` x `maxHeight` pixels (0: no bound). With `wrap` its lines
// also break where a word would pass `maxWidth` less the outline; without, they break at
// "\n" only, so a label stays on its line and shrinks instead. At the smallest size it is
// kept even when it still does not fit.
struct FittedText {
  std::shared_ptr<Texture> texture;  // null when the font fails or the text has no ink
  int pixelSize = 0;
};
FittedText renderFitted(const TextRasterizer& rasterizer, const std::string& fontPath,
                        int pixelSize, int minPixelSize, const std::string& text,
                        HorizontalAlign align, bool wrap, int maxWidth, int maxHeight,
                        const TextLook& look, std::string* error = nullptr);

}  // namespace peekshot::engine
