/*
 * Turns a string into a white texture whose alpha channel holds the glyph coverage. A render takes
 * a font from a small process-wide cache, splits the text at newlines, wraps the lines if asked
 * to, renders each to its own mask, and merges the masks into one buffer sized to hold them all.
 * The cached fonts are shared, so both public methods hold the cache's mutex from the lookup until
 * their last use of the font.
 */
#include "os/text/ttf_text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace peekshot::os {

using namespace engine;

namespace {

// Open fonts, keyed by path and size. A scene uses a handful of fonts at a few sizes, so a
// short list with least-recently-used eviction is enough.
class FontCache {
 public:
  static constexpr size_t kMaxFonts = 8;

  ~FontCache() {
    for (Entry& e : m_entries) TTF_CloseFont(e.font);
    if (m_initialised) TTF_Quit();
  }

  // Null with a reason when the font cannot be opened.
  TTF_Font* get(const std::string& path, int size, std::string* error) {
    // A failed start leaves the flag unset, so the next call tries again.
    if (!m_initialised) {
      if (TTF_Init() != 0) {
        if (error) *error = std::string("cannot start the font library: ") + TTF_GetError();
        return nullptr;
      }
      m_initialised = true;
    }
    ++m_clock;
    for (Entry& e : m_entries)
      if (e.size == size && e.path == path) {
        e.lastUse = m_clock;
        return e.font;
      }
    if (size <= 0) {
      if (error) *error = "font size must be positive, got " + std::to_string(size);
      return nullptr;
    }
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) {
      if (error) *error = "cannot open font '" + path + "': " + TTF_GetError();
      return nullptr;
    }
    // Room is made only after the new font has opened, so a bad path costs no cached font. Closing
    // the oldest makes its pointer invalid for anyone still holding it.
    if (m_entries.size() >= kMaxFonts) {
      auto oldest =
          std::min_element(m_entries.begin(), m_entries.end(),
                           [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
      TTF_CloseFont(oldest->font);
      m_entries.erase(oldest);
    }
    m_entries.push_back({path, size, font, m_clock});
    return font;
  }

  // The lookup in get does not lock; the caller takes this first and holds it while using the
  // returned pointer.
  std::mutex& mutex() { return m_mutex; }

 private:
  struct Entry {
    std::string path;
    int size;
    TTF_Font* font;
    uint64_t lastUse;
  };
  std::mutex m_mutex;
  std::vector<Entry> m_entries;
  uint64_t m_clock = 0;
  bool m_initialised = false;
};

FontCache& fonts() {
  static FontCache cache;
  return cache;
}

// A failed measurement counts as 0, so wrapLine treats the text as fitting.
int textWidth(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
  return w;
}

// Greedy word wrap: words stay whole, so a single word wider than `wrapWidth` gets a line
// of its own and overflows it. Runs of spaces inside a line are kept; those at a break go.
void wrapLine(TTF_Font* font, const std::string& line, int wrapWidth,
              std::vector<std::string>& out) {
  std::string current;
  // Tells "no word yet" from an empty current: " a" splits into "" and "a", and the flag lets the
  // second pass put the leading space back.
  bool hasWord = false;
  size_t start = 0;
  // The bound includes size(), so an empty line still gets one pass and a trailing space survives:
  // "a " yields "a" and then "", joined to "a ".
  while (start <= line.size()) {
    size_t end = line.find(' ', start);
    if (end == std::string::npos) end = line.size();
    std::string word = line.substr(start, end - start);
    std::string candidate = hasWord ? current + " " + word : word;
    bool currentHasText = current.find_first_not_of(' ') != std::string::npos;
    // With 10-pixel characters and a wrapWidth of 50, "aa bb cc" keeps "aa bb" at exactly 50, then
    // breaks at 80 and starts again with "cc". A line holding only spaces so far is not broken,
    // which avoids a blank line before an over-wide first word.
    if (currentHasText && !word.empty() && textWidth(font, candidate) > wrapWidth) {
      while (!current.empty() && current.back() == ' ') current.pop_back();
      out.push_back(current);
      current = word;
    } else {
      current = std::move(candidate);
    }
    hasWord = true;
    start = end + 1;
  }
  out.push_back(current);
}

// Returns at least one line, which render relies on for lines.size() - 1; "a\n" gives "a" and an
// empty line. A wrapWidth of zero or less turns wrapping off.
std::vector<std::string> splitLines(TTF_Font* font, const std::string& text, int wrapWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string line =
        text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (wrapWidth > 0)
      wrapLine(font, line, wrapWidth, lines);
    else
      lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// One rendered line as its coverage (alpha) values.
struct LineMask {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
};

LineMask renderLine(TTF_Font* font, const std::string& line) {
  LineMask mask;
  if (line.empty()) return mask;
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!glyphs) return mask;  // e.g. only characters without width
  // RGBA32 means the bytes R, G, B, A in memory on either endianness, so alpha is at offset 3 of
  // each pixel.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(glyphs);
  if (!rgba) return mask;
  mask.width = rgba->w;
  mask.height = rgba->h;
  mask.alpha.resize(static_cast<size_t>(rgba->w) * rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, as a surface may pad them beyond w * 4 bytes.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) mask.alpha[y * rgba->w + x] = row[x * 4 + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return mask;
}

std::shared_ptr<Texture> makeTexture(int width, int height, const std::vector<uint8_t>& alpha) {
  // Every pixel is white, transparent ones too, so bilinear filtering at glyph edges blends
  // towards white instead of darkening the outline.
  std::vector<uint8_t> rgba(alpha.size() * 4, 255);
  for (size_t i = 0; i < alpha.size(); ++i) rgba[i * 4 + 3] = alpha[i];
  auto texture = std::make_shared<Texture>(width, height);
  texture->assign(width, height, rgba.data());
  texture->setFilter(FilterMode::Bilinear);
  texture->setWrap(WrapMode::Clamp);
  return texture;
}

}  // namespace

std::shared_ptr<Texture> TtfTextRasterizer::render(const std::string& fontPath, int pixelSize,
                                                   const std::string& text, HorizontalAlign align,
                                                   int wrapWidth, std::string* error) const {
  std::lock_guard lock(fonts().mutex());
  TTF_Font* font = fonts().get(fontPath, pixelSize, error);
  if (!font) return nullptr;
  if (text.empty()) return makeTexture(1, 1, {0});

  std::vector<std::string> lines = splitLines(font, text, wrapWidth);
  std::vector<LineMask> masks;
  masks.reserve(lines.size());
  const int lineSkip = TTF_FontLineSkip(font);
  int width = 1;
  // Three lines with a skip of 20 and a font height of 24 need 2 * 20 + 24 = 64 rows; the loop
  // raises this if a mask reaches lower. A blank line has an empty mask but keeps its slot.
  int height = static_cast<int>(lines.size() - 1) * lineSkip + TTF_FontHeight(font);
  for (size_t i = 0; i < lines.size(); ++i) {
    masks.push_back(renderLine(font, lines[i]));
    width = std::max(width, masks.back().width);
    height = std::max(height, static_cast<int>(i) * lineSkip + masks.back().height);
  }

  // Lines may overlap vertically (a descender reaching into the next line), so coverage is
  // merged with max rather than overwritten.
  std::vector<uint8_t> alpha(static_cast<size_t>(width) * height, 0);
  for (size_t i = 0; i < masks.size(); ++i) {
    const LineMask& m = masks[i];
    // When centring, an odd remainder goes to the right: a width of 101 and a mask of 40 give x0 =
    // 30, with 31 columns after it.
    int x0 = align == HorizontalAlign::Left     ? 0
             : align == HorizontalAlign::Center ? (width - m.width) / 2
                                                : width - m.width;
    int y0 = static_cast<int>(i) * lineSkip;
    for (int y = 0; y < m.height; ++y)
      for (int x = 0; x < m.width; ++x) {
        uint8_t& dst = alpha[static_cast<size_t>(y0 + y) * width + x0 + x];
        dst = std::max(dst, m.alpha[y * m.width + x]);
      }
  }
  return makeTexture(width, height, alpha);
}

int TtfTextRasterizer::lineHeight(const std::string& fontPath, int pixelSize) const {
  std::lock_guard lock(fonts().mutex());
  TTF_Font* font = fonts().get(fontPath, pixelSize, nullptr);
  // This is the spacing render puts between lines; 0 means the font could not be opened, and no
  // reason is passed on.
  return font ? TTF_FontLineSkip(font) : 0;
}

}  // namespace peekshot::os
