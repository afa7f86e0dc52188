/*
 * Converts slot text to pixels and then to a sprite, and back, in separate steps so that the pixel
 * step creates no texture. decode() chains decodeBitmap and toSprite; the texture encode() copies
 * its pixels and goes through the bitmap one. Failures come back as values: a missing image with a
 * reason, a null sprite or an empty string.
 */
#include "photo/slot_picture.h"

#include <memory>

#include "platform/core/base64.h"

namespace peekshot::game::slot_picture {

// Cheap tests come first, so oversized text is refused before any Base64 work: 8388608 characters
// pass, 8388609 do not.
Decoded decodeBitmap(std::string_view text, const platform::DecodeBudget& budget) {
  if (text.empty()) return {std::nullopt, "not a picture (empty)"};
  if (text.size() > kMaxSlotText) return {std::nullopt, "picture too large (over 8 MB of text)"};
  auto bytes = platform::base64Decode(text);
  if (!bytes) return {std::nullopt, "not a picture (not Base64)"};
  auto decoded = platform::ImageCodec::decode(*bytes, budget);
  if (!decoded.image)
    return {std::nullopt,
            std::string(platform::describe(decoded.problem)) + " (" + decoded.reason + ")"};
  return {std::move(decoded.image), {}};
}

std::string problemLine(int slot, const std::string& problem) {
  return "slot " + std::to_string(slot) + ": " + problem;
}

platform::SpriteRef toSprite(const platform::Bitmap& bitmap, const std::string& source) {
  auto texture = std::make_shared<platform::Texture>(bitmap.width, bitmap.height);
  texture->setWrap(platform::WrapMode::Clamp);
  texture->assign(bitmap.width, bitmap.height, bitmap.rgba.data());
  auto sprite = platform::Sprite::create(texture, {0, 0, bitmap.width, bitmap.height}, {0, 0}, 1);
  sprite->source = source;
  return sprite;
}

platform::SpriteRef decode(std::string_view text, const platform::DecodeBudget& budget,
                           const std::string& source, std::string* problem) {
  Decoded decoded = decodeBitmap(text, budget);
  // The problem text is written only on failure; after a success it keeps its old content, so test
  // the returned sprite.
  if (!decoded.image) {
    if (problem) *problem = std::move(decoded.problem);
    return nullptr;
  }
  return toSprite(*decoded.image, source);
}

std::string encode(const platform::Bitmap& bitmap) {
  auto png = platform::ImageCodec::encodePng(bitmap);
  if (png.empty()) return {};
  return platform::base64Encode(png);
}

std::string encode(const platform::Texture& texture) {
  platform::Bitmap bitmap;
  bitmap.width = texture.width();
  bitmap.height = texture.height();
  const uint8_t* data = texture.data();
  // The cast comes first so that the whole product is computed in size_t; a 256 x 256 texture
  // copies 262144 bytes, four per pixel.
  bitmap.rgba.assign(data, data + static_cast<size_t>(bitmap.width) * bitmap.height * 4);
  return encode(bitmap);
}

}  // namespace peekshot::game::slot_picture
