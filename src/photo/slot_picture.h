#pragma once

#include <string>
#include <string_view>

#include "platform/render/image_codec.h"
#include "platform/render/sprite.h"

// Photo slots as pictures: the one place where slot text is turned into pixels and back.
namespace peekshot::game::slot_picture {

// Slot text longer than this is not decoded at all: a 256 x 256 photo is well under
// 300 KB of Base64, so anything this large is not one of ours.
inline constexpr size_t kMaxSlotText = 8u * 1024u * 1024u;

// The picture stored as Base64 PNG (or JPEG) text, as a texture of the image's own size
// and a sprite of all of it with its pivot at the bottom-left corner; null when the text
// is too large, not canonical Base64, or not a picture the codec accepts (which includes
// its dimension limit).
// `source` names the sprite in traces (the slot's key, say).
platform::SpriteRef decode(std::string_view text, const std::string& source = "");

// The same decode, stopping at the pixels, for work done away from the main thread.
std::optional<platform::Bitmap> decodeBitmap(std::string_view text);
// A sprite of decoded pixels (main thread).
platform::SpriteRef toSprite(const platform::Bitmap& bitmap, const std::string& source = "");

// A texture's pixels as a PNG file in Base64 text, the form a slot stores; empty when the
// encoder fails.
std::string encode(const platform::Texture& texture);
std::string encode(const platform::Bitmap& bitmap);

}  // namespace peekshot::game::slot_picture
