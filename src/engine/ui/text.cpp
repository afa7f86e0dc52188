/*
 * Turns strings into textures and places them in a rectangle. Plain text goes through drawText,
 * which other elements can share by bringing their own TextCache; dressed text goes through
 * drawDressed, which keeps its own texture and key. Both translate design units to pixels before
 * rasterising and back to units for placement, so letters are made at screen resolution. Failures
 * are remembered like successes, which keeps a bad font from being retried and logged in every
 * frame.
 */
#include "engine/ui/text.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/render_backend.h"
#include "engine/services/services.h"
#include "engine/services/translator.h"

namespace peekshot::engine {

namespace {
// The order must match TextAnchor, since read and write convert between index and enumerator by a
// cast. The rows of three also carry the column and row arithmetic below.
constexpr const char* kAnchorNames[] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                        "MiddleLeft", "MiddleCenter", "MiddleRight",
                                        "LowerLeft",  "LowerCenter",  "LowerRight"};
}

void FieldTraits<TextAnchor>::read(TextAnchor& out, const Json& j, LoadContext& ctx) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    for (int i = 0; i < 9; ++i)
      if (s == kAnchorNames[i]) {
        out = static_cast<TextAnchor>(i);
        return;
      }
  }
  ctx.fail(
      "expected an alignment: UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, "
      "MiddleRight, LowerLeft, LowerCenter or LowerRight");
}

Json FieldTraits<TextAnchor>::write(TextAnchor a) {
  return kAnchorNames[static_cast<int>(a)];
}

std::shared_ptr<Texture> TextCache::get(Engine& engine, const FontRef& font, int pixelSize,
                                        const std::string& text, HorizontalAlign align,
                                        int wrapWidth, std::string* error) {
  // The asset path is resolved only when it changes. The flag covers the first call, when an empty
  // path would equal the empty m_fontRef.
  if (!m_fontResolved || font.path != m_fontRef) {
    m_fontRef = font.path;
    m_fontError.clear();
    m_fontFile = engine.assets().font(font.path, &m_fontError);
    if (m_fontFile.empty() && m_fontError.empty())
      m_fontError = "no asset store to load fonts from";
    m_fontResolved = true;
  }
  const std::string& fontPath = m_fontFile;
  // A hit may return null: a failed attempt is stored under its key too, and then leaves `error`
  // untouched.
  if (m_valid && fontPath == m_font && pixelSize == m_size && text == m_text && align == m_align &&
      wrapWidth == m_wrap)
    return m_texture;
  m_font = fontPath;
  m_size = pixelSize;
  m_text = text;
  m_align = align;
  m_wrap = wrapWidth;
  m_valid = true;
  // Dropped before the attempt, so a failure cannot leave the previous text's picture under the
  // new key.
  m_texture = nullptr;
  // A font that failed once is not tried (nor reported) again.
  if (m_failed && fontPath == m_failedFont) return nullptr;
  if (fontPath.empty()) {
    if (error) *error = m_fontError;
  } else {
    m_texture = engine.services().text().render(fontPath, pixelSize, text, align, wrapWidth, error);
  }
  // The record holds one font. Trying another overwrites it, so going back to the earlier font
  // gives that one a new attempt.
  m_failed = !m_texture;
  if (m_failed) m_failedFont = fontPath;
  return m_texture;
}

HorizontalAlign horizontalOf(TextAnchor anchor) {
  // The anchors run left, centre, right within each row, so the remainder by 3 is the column:
  // MiddleRight is 5, and 5 % 3 = 2 means right.
  switch (static_cast<int>(anchor) % 3) {
    case 0:
      return HorizontalAlign::Left;
    case 1:
      return HorizontalAlign::Center;
    default:
      return HorizontalAlign::Right;
  }
}

Rect placeText(Rect rect, float texW, float texH, TextAnchor anchor) {
  // y grows upward, so row 0 hangs from the top edge. Text of 30 x 10 at MiddleRight (column 2,
  // row 1) in a 100 x 40 rectangle at the origin lands at x 70, y 15. Text larger than the
  // rectangle spills over it.
  int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3;
  float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.w - texW) * 0.5f : rect.x + rect.w - texW;
  float top = rect.y + rect.h;
  float y = row == 0 ? top - texH : row == 1 ? rect.y + (rect.h - texH) * 0.5f : rect.y;
  return {x, y, texW, texH};
}

void Text::describe(Describe<Text>& d) {
  d.field("text", &Text::text);
  d.field("font", &Text::font);
  d.field("fontSize", &Text::fontSize);
  d.field("color", &Text::color);
  d.field("alignment", &Text::alignment);
  d.field("raycastTarget", &Text::raycastTarget);
  // How a label is dressed never changes while the game runs: traces leave it out.
  d.setting("outline", &Text::outline);
  d.setting("outlineColor", &Text::outlineColor);
  d.setting("shadow", &Text::shadow);
  d.setting("shadowColor", &Text::shadowColor);
  d.setting("bottomColor", &Text::bottomColor);
  d.setting("bestFit", &Text::bestFit);
}

bool Text::drawText(RenderContext& ctx, const Object& owner, TextCache& cache, const FontRef& font,
                    int fontSize, const std::string& content, TextAnchor alignment, Color color,
                    Rect rect, Rect* placed) {
  // Empty or fully transparent text returns before the cache is asked, so nothing is rasterised
  // for it.
  if (content.empty() || color.a <= 0) return false;
  Engine& engine = ctx.engine();
  float ppu = ctx.pixelsPerUnit();
  // A font size of 14 at 2 pixels per unit is rasterised at 28 pixels; dividing the texture's size
  // by the same factor below brings it back to units.
  int pixelSize = static_cast<int>(std::lround(fontSize * ppu));
  if (pixelSize < 1) return false;
  // The wrap width is part of the cache key, so resizing the rectangle rasterises the text again
  // even if its lines break in the same places.
  int wrap = std::max(1, static_cast<int>(std::lround(rect.w * ppu)));
  std::string error;
  std::shared_ptr<Texture> tex =
      cache.get(engine, font, pixelSize, content, horizontalOf(alignment), wrap, &error);
  if (!tex) {
    // The cache fills the error only on a real attempt, so a lasting failure is logged once and
    // not in every frame.
    if (!error.empty())
      engine.log().line("Text " + owner.name() + " (font \"" + font.path + "\"): " + error);
    return false;
  }
  Rect r = placeText(rect, tex->width() / ppu, tex->height() / ppu, alignment);
  ctx.drawRegion(*tex, {0, 0, tex->width(), tex->height()}, r, owner.worldMatrix(), color);
  if (placed) *placed = r;
  return true;
}

const std::string& Text::shown(const Engine& engine) const {
  // The flag makes the first call translate even an empty text, which would otherwise match the
  // empty m_shownFor.
  if (!m_translated || m_shownFor != text) {
    m_shown = engine.services().translator().translate(text);
    m_shownFor = text;
    m_translated = true;
  }
  return m_shown;
}

bool Text::dressed() const {
  return outline > 0 || shadow > 0 || bottomColor.a > 0 || bestFit;
}

void Text::draw(RenderContext& ctx) {
  // The plain path tints its texture as it draws, while the dressed path has the colours in the
  // picture, so each keeps a separate cache.
  if (dressed()) return drawDressed(ctx, shown(ctx.engine()));
  drawText(ctx, object(), m_cache, font, fontSize, shown(ctx.engine()), alignment, color, rect());
}

void Text::drawDressed(RenderContext& ctx, const std::string& content) {
  if (content.empty() || color.a <= 0) return;
  Engine& engine = ctx.engine();
  float ppu = ctx.pixelsPerUnit();
  int pixelSize = static_cast<int>(std::lround(fontSize * ppu));
  if (pixelSize < 1) return;
  // A missing font is logged inside this block, so once for each change of path; later draws stop
  // at the empty m_fontFile check.
  if (!m_fontResolved || m_fontFileFor != font.path) {
    m_fontFileFor = font.path;
    m_fontError.clear();
    m_fontFile = engine.assets().font(font.path, &m_fontError);
    if (m_fontFile.empty() && m_fontError.empty())
      m_fontError = "no asset store to load fonts from";
    m_fontResolved = true;
    if (m_fontFile.empty())
      engine.log().line("Text " + object().name() + " (font \"" + font.path +
                        "\"): " + m_fontError);
  }
  if (m_fontFile.empty()) return;
  Rect box = rect();
  // Holds everything the picture depends on, in pixels, so a change of screen scale redoes it as
  // well. Since the colours are included, fading a dressed label renders it again at each new
  // colour. An input added to the rendering must be added here too, or the old picture would stay.
  DressedKey key{m_fontFile,
                 content,
                 pixelSize,
                 std::max(1, static_cast<int>(std::lround(box.w * ppu))),
                 std::max(1, static_cast<int>(std::lround(box.h * ppu))),
                 alignment,
                 bestFit,
                 {color, bottomColor, outline * ppu, outlineColor, shadow * ppu, shadowColor}};
  // With bestFit the lower size passed is a third of the full one, 30 pixels giving 10, along with
  // the rectangle's height as a bound; otherwise both sizes are equal and the height is passed as
  // 0.
  if (!m_dressedKey || !(*m_dressedKey == key)) {
    std::string error;
    // A fitted label keeps its lines and shrinks; any other text wraps at the rectangle's
    // width, as a plain one does.
    FittedText fitted =
        renderFitted(engine.services().text(), m_fontFile, pixelSize,
                     bestFit ? pixelSize / 3 : pixelSize, content, horizontalOf(alignment),
                     !bestFit, key.maxWidth, bestFit ? key.maxHeight : 0, key.look, &error);
    // A text that failed once is not reported again until it changes.
    if (!fitted.texture && !error.empty())
      engine.log().line("Text " + object().name() + " (font \"" + font.path + "\"): " + error);
    m_dressed = std::move(fitted.texture);
    // Stored even when the result is null, so the same failing text is not rendered again. The key
    // is moved only here, after its look and width have been used.
    m_dressedKey = std::move(key);
  }
  if (!m_dressed) return;
  Rect r = placeText(box, m_dressed->width() / ppu, m_dressed->height() / ppu, alignment);
  // Drawn in white because the colours are already in the picture; passing `color` would apply it
  // twice.
  ctx.drawRegion(*m_dressed, {0, 0, m_dressed->width(), m_dressed->height()}, r,
                 object().worldMatrix(), {1, 1, 1, 1});
}

}  // namespace peekshot::engine
