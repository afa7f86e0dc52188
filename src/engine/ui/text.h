#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/component_type.h"
#include "engine/data/asset_store.h"
#include "engine/services/text_rasterizer.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_look.h"

namespace peekshot::engine {

// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// Scene data names the anchor ("UpperLeft" ... "LowerRight").
template <>
struct FieldTraits<TextAnchor> {
  static void read(TextAnchor& out, const Json& j, LoadContext& ctx);
  static Json write(TextAnchor a);
};

// A rasterised text, redone only when what it shows changes.
class TextCache {
 public:
  // The texture for this text, or null when the font cannot be used (`error` says why,
  // the first time only).
  std::shared_ptr<Texture> get(Engine& engine, const FontRef& font, int pixelSize,
                               const std::string& text, HorizontalAlign align, int wrapWidth,
                               std::string* error);

 private:
  std::string m_fontRef;  // the asset path last resolved, and what it resolved to
  std::string m_fontFile;
  std::string m_fontError;
  bool m_fontResolved = false;
  std::shared_ptr<Texture> m_texture;
  std::string m_font;
  std::string m_text;
  int m_size = -1;
  int m_wrap = -1;
  HorizontalAlign m_align = HorizontalAlign::Left;
  bool m_valid = false;
  bool m_failed = false;
  std::string m_failedFont;
};

// Lays out a rasterised text of `texW` x `texH` units inside `rect` by the anchor.
Rect placeText(Rect rect, float texW, float texH, TextAnchor anchor);
HorizontalAlign horizontalOf(TextAnchor anchor);

// A UI text: lines break at "\n" and where a word would pass the rectangle's width; the
// block sits in the rectangle as `alignment` says. `fontSize` is in design units.
//
// A label on a button or a card is dressed as the pictures' own letters are: an outline
// and a dropped shadow (design units), a fill ramping from `color` to `bottomColor`, and
// with `bestFit` a font size that shrinks until the text fits its rectangle (a longer
// language's words); a fitted text keeps its lines rather than wrapping. A dressed text is
// placed by its letters across and by its lines up and down.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  FontRef font;
  int fontSize = 14;
  Color color = Color::white();
  TextAnchor alignment = TextAnchor::UpperLeft;
  float outline = 0;
  Color outlineColor = TextLook{}.outlineColor;
  float shadow = 0;
  Color shadowColor = TextLook{}.shadowColor;
  Color bottomColor{};
  bool bestFit = false;

  static void describe(Describe<Text>& d);
  void draw(RenderContext& ctx) override;
  // The text as it is drawn: `text` in the player's language (the services' translator).
  const std::string& shown(const Engine& engine) const;
  // Whether the text is drawn dressed (outlined, shadowed, ramped or fitted).
  bool dressed() const;

  // Draws `content` as a Text with these settings would, into `rect` of `owner`; the
  // placed rectangle comes back in `placed` (for a caret). False when nothing was drawn.
  static bool drawText(RenderContext& ctx, const Object& owner, TextCache& cache,
                       const FontRef& font, int fontSize, const std::string& content,
                       TextAnchor alignment, Color color, Rect rect, Rect* placed = nullptr);

 private:
  void drawDressed(RenderContext& ctx, const std::string& content);

  TextCache m_cache;
  // The dressed picture and what it was made from.
  struct DressedKey {
    std::string font;
    std::string text;
    int pixelSize = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool fit = false;
    TextLook look;
    friend bool operator==(const DressedKey&, const DressedKey&) = default;
  };
  std::optional<DressedKey> m_dressedKey;
  std::shared_ptr<Texture> m_dressed;
  std::string m_fontFile;
  std::string m_fontFileFor;
  std::string m_fontError;
  bool m_fontResolved = false;
  // The last translation, redone only when the text changes.
  mutable std::string m_shownFor;
  mutable std::string m_shown;
  mutable bool m_translated = false;
};

}  // namespace peekshot::engine
