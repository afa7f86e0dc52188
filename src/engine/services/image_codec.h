#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render/bitmap.h"

namespace peekshot::engine {

// What one decode may cost. Every limit is checked from the header, before any pixel memory
// is allocated, so bytes from outside can ask for a huge picture but never get it.
struct DecodeBudget {
  // The largest source picture accepted, per side, as the header states it.
  int maxWidth = 8192;
  int maxHeight = 8192;
  // All memory the decode allocates for pixels: the returned bitmap plus the decoder's own
  // working buffers (rows, the reduction sums, a progressive JPEG's coefficients), as
  // estimated from the header.
  size_t maxBytes = size_t{8192} * 8192 * 4 + (size_t{16} << 20);
  // The size the picture will be shown at; 0 keeps the full size. The decode shrinks by the
  // largest whole factor (JPEG: by its scaled decode, 1/2, 1/4 or 1/8 and the like; PNG: box
  // averaging as the rows arrive) that leaves the result at least this large on both
  // sides, so a picture smaller than this comes back as it is.
  int fitWidth = 0;
  int fitHeight = 0;

  // A picture shown at about w x h: decoded near that size, within a few times its pixels.
  static DecodeBudget shownAt(int w, int h);
};

// Why a decode gave no picture.
enum class DecodeProblem {
  None,
  NotAPicture,  // empty, or neither a PNG nor a JPEG
  TooLarge,     // the header asks for more than the budget allows
  Damaged,      // a PNG or JPEG that does not decode
};

// The words a log line uses for a problem: "not a picture", "picture too large" …
const char* describe(DecodeProblem problem);

// PNG encode and PNG/JPEG decode. Every form is safe to call from any thread at once: a call
// owns its decoder state and touches nothing else, so workers decode while the frame runs.
class ImageCodec {
 public:
  static constexpr int kMaxDimension = 8192;

  struct Result {
    std::optional<Bitmap> image;
    DecodeProblem problem = DecodeProblem::None;
    // One line saying why, empty on success.
    std::string reason;
  };

  virtual ~ImageCodec() = default;
  // Decodes PNG or JPEG bytes within `budget`. Always ends, with a picture or a reason.
  virtual Result decode(std::span<const uint8_t> bytes, const DecodeBudget& budget) const = 0;
  // A complete PNG file; empty on failure.
  virtual std::vector<uint8_t> encodePng(const Bitmap& image) const = 0;

  // Full size, up to kMaxDimension per side; on failure says why in `error`.
  std::optional<Bitmap> decode(std::span<const uint8_t> bytes, std::string* error = nullptr) const;
  std::optional<Bitmap> decodeFile(const std::string& path, std::string* error = nullptr) const;
};

// The null form: no picture decodes ("no image codec") and nothing encodes.
class NullImageCodec final : public ImageCodec {
 public:
  Result decode(std::span<const uint8_t> bytes, const DecodeBudget& budget) const override;
  std::vector<uint8_t> encodePng(const Bitmap& image) const override;
  using ImageCodec::decode;
};

}  // namespace peekshot::engine
