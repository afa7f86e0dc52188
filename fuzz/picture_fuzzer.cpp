// Photo slots hold Base64 text of a picture from anywhere; the same bytes also arrive raw
// (dropped files, downloads). Every input must end in a picture of a sane size or a reason.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/base64.h"
#include "engine/services/image_codec.h"
#include "os/image/png_jpeg_codec.h"

using peekshot::engine::DecodeBudget;
using peekshot::engine::DecodeProblem;
using peekshot::engine::ImageCodec;

namespace {

void decodeChecked(std::span<const uint8_t> bytes, const DecodeBudget& budget) {
  ImageCodec::Result r = peekshot::os::PngJpegCodec().decode(bytes, budget);
  if (r.image) {
    const auto& img = *r.image;
    bool sane = img.width > 0 && img.height > 0 && img.width <= budget.maxWidth &&
                img.height <= budget.maxHeight &&
                img.rgba.size() == static_cast<size_t>(img.width) * img.height * 4 &&
                r.problem == DecodeProblem::None;
    if (!sane) std::abort();
  } else if (r.problem == DecodeProblem::None || r.reason.empty()) {
    std::abort();  // a failure must say why
  }
}

// The game's budgets, less their largest pictures: a valid 8192 x 8192 picture takes seconds
// under the sanitizers and coverage, which would read as a hang; the tests decode it.
DecodeBudget fuzzBudget(int shown) {
  DecodeBudget budget = DecodeBudget::shownAt(shown, shown);
  budget.maxWidth = budget.maxHeight = 2048;
  return budget;
}

uint32_t crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1)));
  }
  return ~c;
}

// A PNG with every chunk's checksum made right, so that mutations reach the pixel data's
// inflate and filters instead of ending at the first checksum. Empty for anything else.
std::vector<uint8_t> withMendedChecksums(std::span<const uint8_t> raw) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (raw.size() < 8 || std::memcmp(raw.data(), kSignature, 8) != 0) return {};
  std::vector<uint8_t> png(raw.begin(), raw.end());
  for (size_t pos = 8; png.size() - pos >= 12;) {
    uint8_t* c = &png[pos];
    size_t length = (size_t{c[0]} << 24) | (size_t{c[1]} << 16) | (size_t{c[2]} << 8) | c[3];
    if (length > png.size() - pos - 12) break;
    uint32_t crc = crc32(c + 4, length + 4);
    for (int i = 0; i < 4; ++i) c[8 + length + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    pos += length + 12;
  }
  return png;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::span<const uint8_t> raw(data, size);
  std::optional<std::vector<uint8_t>> bytes = peekshot::engine::base64Decode(text);
  if (bytes) {
    decodeChecked(*bytes, fuzzBudget(512));  // a slot behind the mask
    decodeChecked(*bytes, fuzzBudget(256));  // a list button
  } else {
    decodeChecked(raw, fuzzBudget(512));
  }
  std::vector<uint8_t> mended = withMendedChecksums(bytes ? std::span<const uint8_t>(*bytes) : raw);
  if (!mended.empty()) {
    decodeChecked(mended, fuzzBudget(512));
    decodeChecked(mended, DecodeBudget{2048, 2048, size_t{64} << 20, 0, 0});  // full size
  }
  return 0;
}
