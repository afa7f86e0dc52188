/*
 * Turns a picture file into the Base64 text of a photo, or into one line that says why it could
 * not. The checks run from cheap to costly: file type and size first, then the read, the decode,
 * the crop and scale, and the encode. Each failure returns at once with an empty photo, so a
 * caller can tell the two outcomes apart by either field.
 */
#include "game/photo/dropped_photo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/render_target.h"
#include "engine/services/image_codec.h"
#include "game/photo/slot_picture.h"

namespace peekshot::game {

namespace {
using slot_picture::kPhotoSize;

DroppedPhoto failure(const std::string& path, const std::string& why) {
  std::string name = std::filesystem::path(path).filename().string();
  // Long names are cut to 37 bytes plus three dots, 40 in all, to keep the message on one line.
  if (name.size() > 40) name = name.substr(0, 37) + "...";
  return {"", name + ": " + why};
}

// The centred square of the picture, as large as its shorter side allows.
engine::Bitmap centreSquare(const engine::Bitmap& image) {
  const int side = std::min(image.width, image.height);
  // An odd remainder is left on the right or bottom: 1000 x 601 gives side 601, x0 199 and y0 0,
  // with 200 columns dropped on the right.
  const int x0 = (image.width - side) / 2, y0 = (image.height - side) / 2;
  engine::Bitmap out;
  out.width = out.height = side;
  out.rgba.resize(static_cast<size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y) {
    const uint8_t* row = image.rgba.data() + (static_cast<size_t>(y0 + y) * image.width + x0) * 4;
    std::copy(row, row + static_cast<size_t>(side) * 4,
              out.rgba.data() + static_cast<size_t>(y) * side * 4);
  }
  return out;
}
}  // namespace

DroppedPhoto prepareDroppedPhoto(const engine::ImageCodec& codec, const std::string& path) {
  std::error_code ec;
  // The error_code overloads report a failure through ec instead of throwing; a folder or a
  // missing path ends here.
  if (!std::filesystem::is_regular_file(path, ec))
    return failure(path, "not a file that can be read");
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return failure(path, "not a file that can be read");
  if (size > static_cast<uintmax_t>(kMaxDroppedFileBytes))
    return failure(path, "too large for a photo (over 64 MB)");
  std::ifstream in(path, std::ios::binary);
  if (!in) return failure(path, "not a file that can be read");
  // Read at most the limit, whatever the file has grown to since it was measured.
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file that became shorter since it was measured leaves unread zeros at the end; they are cut
  // off before the decoder sees them.
  bytes.resize(static_cast<size_t>(in.gcount()));

  // Decoded for the photo it becomes: a large picture is reduced as it decodes.
  auto decoded = codec.decode(bytes, slot_picture::photoBudget());
  std::optional<engine::Bitmap>& image = decoded.image;
  if (!image || image->width <= 0 || image->height <= 0) {
    return failure(path, decoded.problem == engine::DecodeProblem::TooLarge
                             ? "picture too large (over 8192 pixels a side)"
                             : "not a PNG or JPEG picture");
  }

  engine::RenderTarget target(kPhotoSize, kPhotoSize);
  target.clear({0, 0, 0, 1});
  // The crop comes before the scaling, so a square is stretched onto a square and the picture
  // keeps its proportions.
  target.drawStretched(centreSquare(*image), {0, 0, kPhotoSize, kPhotoSize});
  engine::Bitmap photo;
  photo.width = photo.height = kPhotoSize;
  photo.rgba = target.pixels();
  // A camera photo has no transparency; neither has this one.
  for (size_t i = 3; i < photo.rgba.size(); i += 4) photo.rgba[i] = 255;
  std::string text = slot_picture::encode(codec, photo);
  if (text.empty()) return failure(path, "could not be made into a photo");
  return {text, ""};
}

}  // namespace peekshot::game
