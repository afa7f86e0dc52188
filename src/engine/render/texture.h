#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/vec.h"
#include "engine/render/turned_shape.h"

namespace peekshot::engine {

enum class TextureFormat { RGBA32, RGB24 };
enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// A texture with a CPU copy of its pixels. Pixel coordinates count x from the left and y
// from the bottom. Writes change the CPU copy only; `apply` marks the changed rectangle,
// and the renderer uploads just that rectangle before the texture is next drawn.
class Texture {
 public:
  Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return m_width; }
  int height() const { return m_height; }
  TextureFormat format() const { return m_format; }
  FilterMode filter() const { return m_filter; }
  void setFilter(FilterMode f) { m_filter = f; }
  WrapMode wrap() const { return m_wrap; }
  void setWrap(WrapMode w) { m_wrap = w; }

  // Out-of-range reads give transparent black (clamped when the wrap mode is Clamp), and
  // out-of-range writes are ignored.
  Color getPixel(int x, int y) const;
  void setPixel(int x, int y, Color c);
  // A block of w x h pixels from (x, y), row by row from the bottom row: index = j * w + i.
  std::vector<Color> getPixels(int x, int y, int w, int h) const;
  void setPixels(int x, int y, int w, int h, const Color* pixels);
  void setPixels32(int x, int y, int w, int h, const uint32_t* rgba);
  void fill(Color c);
  // Replaces every pixel and the size (a decode "into" a texture takes the image's size).
  // `rgbaTopDown` holds width * height * 4 bytes, top row first.
  void assign(int width, int height, const uint8_t* rgbaTopDown);
  // The same, taking over `rgbaTopDown` (width * height * 4 bytes) instead of copying it.
  void assign(int width, int height, std::vector<uint8_t>&& rgbaTopDown);

  // Swaps the pixels with `rgbaTopDown` (width * height * 4 bytes, top row first, its
  // alpha kept as it is) and marks them all written, so that a producer of whole pictures
  // (a camera) hands each one over without a copy; `rgbaTopDown` gets the old pixels.
  // False, with nothing changed, when the size differs.
  bool swapPixels(std::vector<uint8_t>& rgbaTopDown);

  // The raw 8-bit RGBA copy, top row first (the order backends upload in).
  const uint8_t* data() const { return m_pixels.data(); }
  uint8_t* mutableData() { return m_pixels.data(); }
  // Marks a rectangle of raw pixels (top-down rows) as written, for callers that write
  // through mutableData().
  void touchRaw(IntRect topDownRect);

  // Whether every pixel is known to be opaque (alpha 255): always for RGB24; for RGBA32
  // after a fill or an assign that made it so, until a write brings in another alpha. A
  // raw write through mutableData() clears it. Opaque pictures are drawn without blending.
  bool opaque() const { return m_opaque; }

  // Makes the writes since the last apply visible to the renderer.
  void apply();
  // The top-down rectangle the renderer still has to upload; empty when up to date.
  IntRect uploadRect() const { return m_upload; }
  void clearUpload() { m_upload = {}; }
  // Bumped by every apply that changed something and by assign.
  uint64_t version() const { return m_version; }
  // Unique to this texture in the process, so that one made where a freed one lay is
  // never taken for it.
  uint64_t serial() const { return m_serial; }
  // How many textures the process has destroyed so far.
  static uint64_t destroyedCount();
  // The top-down rectangle changed by the versions after `sinceVersion`, for a consumer
  // that keeps something derived from the pixels (a masked sprite) and last saw that
  // version; the whole texture when that version is too far back to tell.
  IntRect lastChangeRect(uint64_t sinceVersion) const;
  // Pixels uploaded through this texture so far (the renderer adds to it), for benchmarks.
  uint64_t uploadedPixels = 0;

  // Where a backend keeps its GPU copy. Only the backend that created it reads it.
  std::shared_ptr<void> backendData;
  uint64_t backendVersion = 0;
  bool backendSizeChanged = true;

  // How the renderer last drew this texture turned on the CPU, if it did.
  void noteTurnedShape(const TurnedShape& shape) {
    m_turnedShape = shape;
    m_turnedSinceTaken = true;
  }
  const std::optional<TurnedShape>& turnedShape() const { return m_turnedShape; }
  // The same for a producer of whole pictures that makes turned copies of them
  // (TurnedCopy): empty unless the texture was drawn turned since the last take, so a
  // producer sees whether it is still drawn that way.
  std::optional<TurnedShape> takeTurnedShape() {
    if (!std::exchange(m_turnedSinceTaken, false)) return std::nullopt;
    return m_turnedShape;
  }
  // Gives the texture a turned copy of its pixels as they are now; `pixels` (the copy's
  // block, top row first) gets the buffer of the copy before, so none is allocated.
  void swapTurnedCopy(const TurnedShape& shape, std::vector<uint8_t>& pixels, bool covered);
  // Tells the turned copy that only these parts of its block are not wholly transparent.
  void setTurnedCopyParts(std::vector<IntRect> parts);
  // The turned copy of the current pixels in `shape`, or null: any write since it was
  // made leaves it behind.
  const TurnedCopy* turnedCopyFor(const TurnedShape& shape) const;

  // Path of the asset it was loaded from, empty if made at run time.
  std::string source;

 private:
  void markDirty(int x, int y, int w, int h);  // bottom-up coordinates
  int m_width;
  int m_height;
  TextureFormat m_format;
  FilterMode m_filter = FilterMode::Bilinear;
  WrapMode m_wrap = WrapMode::Repeat;
  std::vector<uint8_t> m_pixels;
  bool m_opaque;
  IntRect m_pending{};  // written since the last apply, top-down
  IntRect m_upload{};   // applied, not yet uploaded, top-down
  uint64_t m_version = 1;
  const uint64_t m_serial;
  static constexpr uint64_t kChangeHistory = 16;
  std::array<IntRect, kChangeHistory> m_changes{};  // by version % kChangeHistory
  std::optional<TurnedShape> m_turnedShape;
  bool m_turnedSinceTaken = false;
  TurnedCopy m_turnedCopy;
};

using TextureRef = std::shared_ptr<Texture>;

}  // namespace peekshot::engine
