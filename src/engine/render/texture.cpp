/*
 * Keeps pixels top row first while the pixel calls count y from the bottom, so each access turns
 * the row over. Writes gather in a pending rectangle; apply moves it into the upload rectangle,
 * bumps the version and records what that version changed. Replacing the whole picture with assign
 * does this at once, without apply. The version then tells users of derived data, such as the
 * turned copy, whether what they hold is still current.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace peekshot::engine {

namespace {

std::atomic<uint64_t> g_destroyed{0};

// The atomic increment alone makes the numbers unique across threads; relaxed order suffices
// because no other data is published through it.
uint64_t nextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
// Clamping first keeps the result within a byte; rounding, not truncating, turns 0.5 (127.5) into
// 128.
uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
float toFloat(uint8_t v) {
  return v / 255.f;
}

// The smallest rectangle around both, so it may take in untouched pixels: 2 x 2 blocks at (0, 0)
// and (10, 10) give 12 x 12. Empty ones are passed over, or their zero corner would stretch the
// result to the origin.
IntRect unite(IntRect a, IntRect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// Negative sizes become 0. The buffer is sized from the clamped members, which therefore must stay
// declared before it.
Texture::Texture(int width, int height, TextureFormat format)
    : m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_format(format),
      m_pixels(static_cast<size_t>(m_width) * m_height * 4, 0),
      m_opaque(format == TextureFormat::RGB24),
      m_serial(nextSerial()) {
  // A fresh RGB texture is opaque black; a fresh RGBA texture is transparent.
  if (format == TextureFormat::RGB24)
    for (size_t i = 3; i < m_pixels.size(); i += 4) m_pixels[i] = 255;
}

Texture::~Texture() {
  g_destroyed.fetch_add(1, std::memory_order_relaxed);
}

uint64_t Texture::destroyedCount() {
  return g_destroyed.load(std::memory_order_relaxed);
}

Color Texture::getPixel(int x, int y) const {
  // Without this an empty texture would reach a modulo by zero or an inverted clamp range.
  if (m_width == 0 || m_height == 0) return {};
  if (m_wrap == WrapMode::Clamp) {
    x = std::clamp(x, 0, m_width - 1);
    y = std::clamp(y, 0, m_height - 1);
  } else {
    // C++ remainders keep the dividend's sign, so the width is added back: x = -1 at width 4 gives
    // -1, then 3.
    x = ((x % m_width) + m_width) % m_width;
    y = ((y % m_height) + m_height) % m_height;
  }
  const uint8_t* p = &m_pixels[(static_cast<size_t>(m_height - 1 - y) * m_width + x) * 4];
  return {toFloat(p[0]), toFloat(p[1]), toFloat(p[2]), toFloat(p[3])};
}

void Texture::setPixel(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  uint8_t* p = &m_pixels[(static_cast<size_t>(m_height - 1 - y) * m_width + x) * 4];
  p[0] = toByte(c.r);
  p[1] = toByte(c.g);
  p[2] = toByte(c.b);
  p[3] = m_format == TextureFormat::RGB24 ? 255 : toByte(c.a);
  // Can only turn the flag off: painting over the last translucent pixel does not restore it,
  // since that would need a full scan.
  m_opaque = m_opaque && p[3] == 255;
  markDirty(x, y, 1, 1);
}

std::vector<Color> Texture::getPixels(int x, int y, int w, int h) const {
  std::vector<Color> out;
  out.reserve(static_cast<size_t>(std::max(0, w)) * std::max(0, h));
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) out.push_back(getPixel(x + i, y + j));
  return out;
}

void Texture::setPixels(int x, int y, int w, int h, const Color* pixels) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int px = x + i, py = y + j;
      if (px < 0 || py < 0 || px >= m_width || py >= m_height) continue;
      // Indexed by the position in the full block, so skipping pixels outside the texture does not
      // shift the rest.
      const Color& c = pixels[j * w + i];
      uint8_t* p = &m_pixels[(static_cast<size_t>(m_height - 1 - py) * m_width + px) * 4];
      p[0] = toByte(c.r);
      p[1] = toByte(c.g);
      p[2] = toByte(c.b);
      p[3] = m_format == TextureFormat::RGB24 ? 255 : toByte(c.a);
      m_opaque = m_opaque && p[3] == 255;
    }
  markDirty(x, y, w, h);
}

void Texture::setPixels32(int x, int y, int w, int h, const uint32_t* rgba) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      int px = x + i, py = y + j;
      if (px < 0 || py < 0 || px >= m_width || py >= m_height) continue;
      uint8_t* p = &m_pixels[(static_cast<size_t>(m_height - 1 - py) * m_width + px) * 4];
      // Copies the bytes in memory order, so each value must lie in memory as R, G, B, A.
      std::memcpy(p, &rgba[j * w + i], 4);
      if (m_format == TextureFormat::RGB24) p[3] = 255;
      m_opaque = m_opaque && p[3] == 255;
    }
  markDirty(x, y, w, h);
}

void Texture::fill(Color c) {
  uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b),
                   m_format == TextureFormat::RGB24 ? uint8_t{255} : toByte(c.a)};
  for (size_t i = 0; i < m_pixels.size(); i += 4) std::memcpy(&m_pixels[i], px, 4);
  m_opaque = px[3] == 255;
  markDirty(0, 0, m_width, m_height);
}

void Texture::assign(int width, int height, const uint8_t* rgbaTopDown) {
  size_t bytes = static_cast<size_t>(std::max(0, width)) * std::max(0, height) * 4;
  assign(width, height, std::vector<uint8_t>(rgbaTopDown, rgbaTopDown + bytes));
}

void Texture::assign(int width, int height, std::vector<uint8_t>&& rgbaTopDown) {
  m_width = std::max(0, width);
  m_height = std::max(0, height);
  m_pixels = std::move(rgbaTopDown);
  // Never trust a mismatched buffer: the size is what the pixels say.
  m_pixels.resize(static_cast<size_t>(m_width) * m_height * 4, 0);
  if (m_format == TextureFormat::RGB24)
    for (size_t i = 3; i < m_pixels.size(); i += 4) m_pixels[i] = 255;
  // Stops at the first alpha below 255.
  m_opaque = true;
  for (size_t i = 3; m_opaque && i < m_pixels.size(); i += 4) m_opaque = m_pixels[i] == 255;
  // Earlier rectangles refer to the old size, so they are replaced, not united.
  m_pending = {};
  m_upload = {0, 0, m_width, m_height};
  backendSizeChanged = true;
  ++m_version;
  m_changes[m_version % kChangeHistory] = {0, 0, m_width, m_height};
}

// The swap only marks the picture as pending; the version and the upload wait for apply.
bool Texture::swapPixels(std::vector<uint8_t>& rgbaTopDown) {
  if (rgbaTopDown.size() != m_pixels.size()) return false;
  m_pixels.swap(rgbaTopDown);
  m_pending = {0, 0, m_width, m_height};
  return true;
}

void Texture::touchRaw(IntRect r) {
  // The new alpha is not inspected, so an RGBA texture can no longer claim to be opaque.
  if (m_format != TextureFormat::RGB24) m_opaque = false;
  m_pending = unite(m_pending, r);
}

// Clips to the texture, then flips: at height 10, y = 2 and h = 3 cover stored rows 5 to 7, so the
// rectangle starts at 5.
void Texture::markDirty(int x, int y, int w, int h) {
  int x0 = std::max(0, x), y0 = std::max(0, y);
  int x1 = std::min(m_width, x + w), y1 = std::min(m_height, y + h);
  if (x1 <= x0 || y1 <= y0) return;
  // Stored rows run top-down.
  m_pending = unite(m_pending, {x0, m_height - y1, x1 - x0, y1 - y0});
}

void Texture::apply() {
  if (m_pending.empty()) return;
  // United, because several applies may pass before the renderer uploads.
  m_upload = unite(m_upload, m_pending);
  ++m_version;
  // Stored after the increment, so the slot belongs to the version this change produced.
  m_changes[m_version % kChangeHistory] = m_pending;
  m_pending = {};
}

void Texture::swapTurnedCopy(const TurnedShape& shape, std::vector<uint8_t>& pixels, bool covered) {
  m_turnedCopy.shape = shape;
  m_turnedCopy.version = m_version;
  m_turnedCopy.covered = covered;
  m_turnedCopy.pixels.swap(pixels);
  // The parts described the previous copy, so setTurnedCopyParts has to be called after this, not
  // before.
  m_turnedCopy.parts.clear();
  m_turnedCopy.hasParts = false;
}

void Texture::setTurnedCopyParts(std::vector<IntRect> parts) {
  m_turnedCopy.parts = std::move(parts);
  m_turnedCopy.hasParts = true;
}

const TurnedCopy* Texture::turnedCopyFor(const TurnedShape& shape) const {
  const TurnedCopy& c = m_turnedCopy;
  // Pending writes count too: they have already altered the pixels, though the version moves only
  // at apply.
  if (c.version != m_version || !m_pending.empty() || !(c.shape == shape)) return nullptr;
  if (c.pixels.size() != static_cast<size_t>(shape.block.w) * shape.block.h * 4) return nullptr;
  return &c;
}

IntRect Texture::lastChangeRect(uint64_t sinceVersion) const {
  if (sinceVersion >= m_version) return {};
  // Versions start at 1, so 0 means nothing was seen yet. Beyond 16 versions back, older slots
  // have been overwritten.
  if (sinceVersion == 0 || m_version - sinceVersion > kChangeHistory)
    return {0, 0, m_width, m_height};
  IntRect r{};
  // From version 17 to 20 this unites the changes of 18, 19 and 20, held in slots 2, 3 and 4.
  for (uint64_t v = sinceVersion + 1; v <= m_version; ++v)
    r = unite(r, m_changes[v % kChangeHistory]);
  return r;
}

}  // namespace peekshot::engine
