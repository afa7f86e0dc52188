/*
 * Converts a slot's Base64 text to pixels and back, and wraps pixels in sprites. Decoding first
 * checks and unpacks the text, then gives the bytes to the codec under the caller's budget; the
 * sprite and photo helpers build on that path. Failure travels as an empty optional or empty text,
 * with a reason where the result has room for one. Nothing is kept between calls.
 */
#include "game/photo/slot_picture.h"

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/base64.h"

namespace peekshot::game::slot_picture {

namespace {

// Checks the text and turns it into the picture's bytes: nothing, with `problem` set, when
// it is empty, too large or not canonical Base64.
std::optional<std::vector<uint8_t>> slotBytes(std::string_view text, std::string& problem) {
  if (text.empty()) {
    problem = "not a picture (empty)";
    return std::nullopt;
  }
  // Tested before decoding, so oversized text never costs a buffer. Text of exactly 8,388,608
  // characters still passes and unpacks to about 6 MB.
  if (text.size() > kMaxSlotText) {
    problem = kTextTooLarge;
    return std::nullopt;
  }
  auto bytes = engine::base64Decode(text);
  if (!bytes) problem = "not a picture (not Base64)";
  return bytes;
}

// Owns the bytes by value, so they are freed once the pixels exist. A failure joins the codec's
// general problem and its specific reason in one line.
Decoded decodeBytes(const engine::ImageCodec& codec, std::vector<uint8_t> bytes,
                    const engine::DecodeBudget& budget) {
  auto decoded = codec.decode(bytes, budget);
  if (!decoded.image)
    return {std::nullopt,
            std::string(engine::describe(decoded.problem)) + " (" + decoded.reason + ")"};
  return {std::move(decoded.image), {}};
}

}  // namespace

Decoded decodeBitmap(const engine::ImageCodec& codec, std::string_view text,
                     const engine::DecodeBudget& budget) {
  std::string problem;
  auto bytes = slotBytes(text, problem);
  if (!bytes) return {std::nullopt, std::move(problem)};
  return decodeBytes(codec, std::move(*bytes), budget);
}

Decoded decodeBitmapTaking(const engine::ImageCodec& codec, std::string text,
                           const engine::DecodeBudget& budget) {
  std::string problem;
  auto bytes = slotBytes(text, problem);
  // Swapping with an empty string gives the buffer back, where clear() could keep its capacity.
  // The bytes are a separate copy by now, and text must not be read after this.
  std::string().swap(text);
  if (!bytes) return {std::nullopt, std::move(problem)};
  return decodeBytes(codec, std::move(*bytes), budget);
}

std::string problemLine(int slot, const std::string& problem) {
  return "slot " + std::to_string(slot) + ": " + problem;
}

engine::SpriteRef toSprite(const engine::Bitmap& bitmap, const std::string& source) {
  auto texture = std::make_shared<engine::Texture>(bitmap.width, bitmap.height);
  texture->setWrap(engine::WrapMode::Clamp);
  texture->assign(bitmap.width, bitmap.height, bitmap.rgba.data());
  auto sprite = engine::Sprite::create(texture, {0, 0, bitmap.width, bitmap.height}, {0, 0}, 1);
  sprite->source = source;
  return sprite;
}

engine::SpriteRef toSprite(engine::Bitmap&& bitmap, const std::string& source) {
  // Read before the pixels are moved out, and used for both the texture and the sprite's region.
  const int w = bitmap.width, h = bitmap.height;
  auto texture = std::make_shared<engine::Texture>(0, 0);
  texture->setWrap(engine::WrapMode::Clamp);
  texture->assign(w, h, std::move(bitmap.rgba));
  auto sprite = engine::Sprite::create(texture, {0, 0, w, h}, {0, 0}, 1);
  sprite->source = source;
  return sprite;
}

engine::SpriteRef decode(const engine::ImageCodec& codec, std::string_view text,
                         const engine::DecodeBudget& budget, const std::string& source,
                         std::string* problem) {
  Decoded decoded = decodeBitmap(codec, text, budget);
  if (!decoded.image) {
    if (problem) *problem = std::move(decoded.problem);
    return nullptr;
  }
  return toSprite(*decoded.image, source);
}

std::string encode(const engine::ImageCodec& codec, const engine::Bitmap& bitmap) {
  auto png = codec.encodePng(bitmap);
  if (png.empty()) return {};
  return engine::base64Encode(png);
}

Photo photoOf(const engine::ImageCodec& codec, engine::Bitmap pixels) {
  // The text is encoded while the pixels are still in place; they are moved into the photo only if
  // that worked, so a failed photo has neither.
  Photo photo{encode(codec, pixels), std::nullopt};
  if (!photo.text.empty()) photo.pixels = std::move(pixels);
  return photo;
}

Photo photoOf(const engine::ImageCodec& codec, std::string text,
              const engine::DecodeBudget& budget) {
  Photo photo;
  // Decoding only views the text, so it has to come before the move below. The text is kept even
  // when it gives no picture.
  photo.pixels = decodeBitmap(codec, text, budget).image;
  photo.text = std::move(text);
  return photo;
}

std::string encode(const engine::ImageCodec& codec, const engine::Texture& texture) {
  engine::Bitmap bitmap;
  bitmap.width = texture.width();
  bitmap.height = texture.height();
  const uint8_t* data = texture.data();
  // Four bytes per pixel: 256 x 256 copies 262,144 bytes. The cast comes first so that the product
  // is worked out in size_t, not int.
  bitmap.rgba.assign(data, data + static_cast<size_t>(bitmap.width) * bitmap.height * 4);
  return encode(codec, bitmap);
}

}  // namespace peekshot::game::slot_picture
