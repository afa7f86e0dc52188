#include "os/video/scaled_copies.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace peekshot::os {

using namespace engine;

namespace {

// Frames a copy stays without being drawn.
constexpr uint64_t kUnusedFrames = 30;
// All copies together: as many pixels as a few 1080 x 1920 screens.
constexpr size_t kMaxPixels = size_t{8} << 20;
// The copies are stored as the window's surface stores its pixels (X11: 32-bit BGRX), so
// SDL blends them with its fast same-order path instead of converting every pixel: bytes
// B, G, R, A in memory.
constexpr Uint32 kCopyFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr int kChannelAt[4] = {2, 1, 0, 3};  // where R, G, B and A go

// Where output pixel i of n samples a source span of `length` from `start`: the two
// neighbouring source pixels and the weight of the second, in 1/256.
struct Tap {
  int a, b, weight;
};
std::vector<Tap> taps(int start, int length, int n, bool point) {
  std::vector<Tap> out(static_cast<size_t>(n));
  const double step = static_cast<double>(length) / n;
  for (int i = 0; i < n; ++i) {
    double s = (i + 0.5) * step - 0.5;
    if (point) {
      int p = std::clamp(static_cast<int>((i + 0.5) * step), 0, length - 1);
      out[static_cast<size_t>(i)] = {start + p, start + p, 0};
      continue;
    }
    s = std::clamp(s, 0.0, static_cast<double>(length - 1));
    int a = static_cast<int>(s);
    int b = std::min(a + 1, length - 1);
    out[static_cast<size_t>(i)] = {start + a, start + b, static_cast<int>((s - a) * 256 + 0.5)};
  }
  return out;
}

// Two texels blended across into 16-bit sums (a * (256 - weight) + b * weight, at most
// 255 * 256), stored in the copy's channel order.
inline void blendAcross(const uint8_t* a, const uint8_t* b, uint32_t weight, uint16_t* out) {
  const uint32_t wa = 256 - weight;
  if constexpr (std::endian::native == std::endian::little) {
    // Two channels to a 32-bit word, 16 bits apart: R and B, then G and A. No sum reaches
    // the next channel's bits, as the weights add up to 256.
    uint32_t pa, pb;
    std::memcpy(&pa, a, 4);
    std::memcpy(&pb, b, 4);
    const uint32_t rb = (pa & 0x00FF00FFu) * wa + (pb & 0x00FF00FFu) * weight;
    const uint32_t ga = ((pa >> 8) & 0x00FF00FFu) * wa + ((pb >> 8) & 0x00FF00FFu) * weight;
    const uint16_t sums[4] = {static_cast<uint16_t>(rb), static_cast<uint16_t>(ga),
                              static_cast<uint16_t>(rb >> 16), static_cast<uint16_t>(ga >> 16)};
    for (int ch = 0; ch < 4; ++ch) out[kChannelAt[ch]] = sums[ch];
  } else {
    for (int ch = 0; ch < 4; ++ch)
      out[kChannelAt[ch]] = static_cast<uint16_t>(a[ch] * wa + b[ch] * weight);
  }
}

}  // namespace

size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<uint64_t>()(k.serial);
  for (int v : {k.sx, k.sy, k.sw, k.sh, k.w, k.h, k.point ? 1 : 0})
    h = h * 1000003u ^ std::hash<int>()(v);
  return h;
}

ScaledCopies::~ScaledCopies() {
  for (auto& [key, entry] : m_entries) SDL_DestroyTexture(entry.texture);
}

SDL_Texture* ScaledCopies::copy(const Texture& texture, IntRect src, int w, int h) {
  if (w <= 0 || h <= 0 || src.w <= 0 || src.h <= 0 || src.x < 0 || src.y < 0 ||
      src.x + src.w > texture.width() || src.y + src.h > texture.height())
    return nullptr;
  Key key{
      texture.serial(), src.x, src.y, src.w, src.h, w, h, texture.filter() == FilterMode::Point};
  auto it = m_entries.find(key);
  if (it == m_entries.end()) {
    const size_t pixels = static_cast<size_t>(w) * h;
    if (m_pixels + pixels > kMaxPixels) return nullptr;
    SDL_Texture* made =
        SDL_CreateTexture(m_renderer, kCopyFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!made) return nullptr;
    m_pixels += pixels;
    it = m_entries.emplace(key, Entry{made, 0, m_frame}).first;
    resample(texture, key, {0, 0, w, h}, made);
    it->second.version = texture.version();
  } else if (it->second.version != texture.version()) {
    // Only what changed since, in output pixels, a pixel wider for the filter's reach.
    IntRect changed = texture.lastChangeRect(it->second.version);
    int x0 = std::max(changed.x, src.x) - src.x, y0 = std::max(changed.y, src.y) - src.y;
    int x1 = std::min(changed.x + changed.w, src.x + src.w) - src.x;
    int y1 = std::min(changed.y + changed.h, src.y + src.h) - src.y;
    if (x1 > x0 && y1 > y0) {
      int dx0 = std::max(0, static_cast<int>(static_cast<int64_t>(x0) * w / src.w) - 1);
      int dy0 = std::max(0, static_cast<int>(static_cast<int64_t>(y0) * h / src.h) - 1);
      int dx1 =
          std::min(w, static_cast<int>((static_cast<int64_t>(x1) * w + src.w - 1) / src.w) + 1);
      int dy1 =
          std::min(h, static_cast<int>((static_cast<int64_t>(y1) * h + src.h - 1) / src.h) + 1);
      resample(texture, key, {dx0, dy0, dx1 - dx0, dy1 - dy0}, it->second.texture);
    }
    it->second.version = texture.version();
  }
  it->second.lastUsed = m_frame;
  return it->second.texture;
}

void ScaledCopies::resample(const Texture& texture, const Key& key, IntRect dst, SDL_Texture* out) {
  SDL_Rect part{dst.x, dst.y, dst.w, dst.h};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(out, &part, &pixels, &pitch) != 0) return;
  std::vector<Tap> cols = taps(key.sx, key.sw, key.w, key.point);
  std::vector<Tap> rows = taps(key.sy, key.sh, key.h, key.point);
  const uint8_t* data = texture.data();
  const size_t stride = static_cast<size_t>(texture.width()) * 4;
  const size_t n = static_cast<size_t>(dst.w) * 4;
  // Separable: a source row is blended across once into 16-bit sums (kept whole, so the
  // result is the same as blending the four texels at once), then two such rows down.
  // Neighbouring output rows mostly share their source rows, so two are kept.
  std::vector<uint16_t> across[2] = {std::vector<uint16_t>(n), std::vector<uint16_t>(n)};
  int held[2] = {-1, -1};
  auto sourceRow = [&](int row, int keep) -> const uint16_t* {
    for (int k = 0; k < 2; ++k)
      if (held[k] == row) return across[k].data();
    // Replace the one that the next output rows will not need (the lower-numbered one),
    // never the row just fetched for the same output row.
    int k = held[0] == keep ? 1 : held[1] == keep ? 0 : held[0] < held[1] ? 0 : 1;
    held[k] = row;
    const uint8_t* line = data + static_cast<size_t>(row) * stride;
    uint16_t* o = across[k].data();
    for (int x = 0; x < dst.w; ++x, o += 4) {
      const Tap& c = cols[static_cast<size_t>(dst.x + x)];
      blendAcross(line + static_cast<size_t>(c.a) * 4, line + static_cast<size_t>(c.b) * 4,
                  static_cast<uint32_t>(c.weight), o);
    }
    return across[k].data();
  };
  for (int y = 0; y < dst.h; ++y) {
    const Tap& r = rows[static_cast<size_t>(dst.y + y)];
    const uint16_t* top = sourceRow(r.a, -1);
    const uint16_t* bottom = sourceRow(r.b, r.a);
    uint8_t* o = static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch;
    const uint32_t wt = static_cast<uint32_t>(256 - r.weight), wb = static_cast<uint32_t>(r.weight);
    // The sums are in the copy's channel order already: a plain loop the compiler widens.
    for (size_t i = 0; i < n; ++i)
      o[i] = static_cast<uint8_t>((top[i] * wt + bottom[i] * wb + 32768) >> 16);
  }
  SDL_UnlockTexture(out);
}

void ScaledCopies::endFrame() {
  ++m_frame;
  if (m_frame % kUnusedFrames != 0) return;
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    if (m_frame - it->second.lastUsed > kUnusedFrames) {
      SDL_DestroyTexture(it->second.texture);
      int w = 0, h = 0;
      w = it->first.w, h = it->first.h;
      m_pixels -= static_cast<size_t>(w) * h;
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace peekshot::os
