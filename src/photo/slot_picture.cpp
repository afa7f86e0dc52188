#include "photo/slot_picture.h"

#include <memory>

#include "platform/core/base64.h"

namespace peekshot::game::slot_picture {

std::optional<platform::Bitmap> decodeBitmap(std::string_view text) {
  if (text.empty() || text.size() > kMaxSlotText) return std::nullopt;
  auto bytes = platform::base64Decode(text);
  if (!bytes) return std::nullopt;
  return platform::ImageCodec::decode(*bytes);
}

platform::SpriteRef toSprite(const platform::Bitmap& bitmap, const std::string& source) {
  auto texture = std::make_shared<platform::Texture>(bitmap.width, bitmap.height);
  texture->setWrap(platform::WrapMode::Clamp);
  texture->assign(bitmap.width, bitmap.height, bitmap.rgba.data());
  auto sprite = platform::Sprite::create(texture, {0, 0, bitmap.width, bitmap.height}, {0, 0}, 1);
  sprite->source = source;
  return sprite;
}

platform::SpriteRef decode(std::string_view text, const std::string& source) {
  auto bitmap = decodeBitmap(text);
  if (!bitmap) return nullptr;
  return toSprite(*bitmap, source);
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
  bitmap.rgba.assign(data, data + static_cast<size_t>(bitmap.width) * bitmap.height * 4);
  return encode(bitmap);
}

}  // namespace peekshot::game::slot_picture
