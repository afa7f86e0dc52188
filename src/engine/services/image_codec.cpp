/*
 * Builds the convenience decodes on the one budgeted decode that each codec supplies. decodeFile
 * reads the whole file into memory, then goes through the overload that applies the default
 * budget. The reason for a failure travels back as text, and a caller that does not want it passes
 * null.
 */
#include "engine/services/image_codec.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace peekshot::engine {

DecodeBudget DecodeBudget::shownAt(int w, int h) {
  DecodeBudget budget;
  // At least 1 per side, because a fit of 0 would ask for the full size.
  budget.fitWidth = std::max(w, 1);
  budget.fitHeight = std::max(h, 1);
  // A whole-factor reduction lands below twice the fit per side; the rest is working room,
  // enough for a progressive JPEG of about ten megapixels.
  size_t reduced = size_t(2 * budget.fitWidth + 1) * (2 * budget.fitHeight + 1) * 4;
  // For 100 x 50 the reduced part is 201 * 101 * 4 = 81204 bytes, and 32 MiB comes on top.
  budget.maxBytes = reduced + (size_t{32} << 20);
  return budget;
}

const char* describe(DecodeProblem problem) {
  switch (problem) {
    case DecodeProblem::None:
      return "picture";
    case DecodeProblem::NotAPicture:
      return "not a picture";
    case DecodeProblem::TooLarge:
      return "picture too large";
    case DecodeProblem::Damaged:
      return "damaged picture";
  }
  return "damaged picture";
}

std::optional<Bitmap> ImageCodec::decode(std::span<const uint8_t> bytes, std::string* error) const {
  Result result = decode(bytes, DecodeBudget{});
  // On success the caller's string keeps whatever it held, so test the returned picture and not
  // the text.
  if (!result.image && error) *error = result.reason;
  return std::move(result.image);
}

std::optional<Bitmap> ImageCodec::decodeFile(const std::string& path, std::string* error) const {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot open image file '" + path + "'";
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  std::string reason;
  std::optional<Bitmap> image = decode(bytes, &reason);
  if (!image && error) *error = "'" + path + "': " + reason;
  return image;
}

ImageCodec::Result NullImageCodec::decode(std::span<const uint8_t>, const DecodeBudget&) const {
  return {std::nullopt, DecodeProblem::NotAPicture, "no image codec"};
}

std::vector<uint8_t> NullImageCodec::encodePng(const Bitmap&) const {
  return {};
}

}  // namespace peekshot::engine
