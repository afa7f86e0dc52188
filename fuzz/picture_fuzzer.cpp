// Photo slots hold Base64 text of a picture from anywhere; the same bytes also arrive raw
// (dropped files, downloads). Every input must end in a picture of a sane size or a reason.
#include <cstdint>
#include <cstdlib>
#include <string_view>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::span<const uint8_t> raw(data, size);
  if (auto bytes = peekshot::engine::base64Decode(text)) {
    decodeChecked(*bytes, fuzzBudget(512));  // a slot behind the mask
    decodeChecked(*bytes, fuzzBudget(256));  // a list button
  } else {
    decodeChecked(raw, fuzzBudget(512));
  }
  return 0;
}
