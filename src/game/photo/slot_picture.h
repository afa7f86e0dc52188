#pragma once

#include <string>
#include <string_view>

#include "engine/render/sprite.h"
#include "engine/services/image_codec.h"

// Photo slots as pictures: the one place where slot text is turned into pixels and back.
namespace peekshot::game::slot_picture {

// Slot text longer than this is not decoded at all: a 256 x 256 photo is well under
// 300 KB of Base64, so anything this large is not one of ours.
inline constexpr size_t kMaxSlotText = 8u * 1024u * 1024u;
// What the log says of such a slot.
inline constexpr const char* kTextTooLarge = "picture too large (over 8 MB of text)";

// The side of the photos the game makes (camera, web, dropped files); the photo lists show
// slots at about this size, so they decode them for it.
inline constexpr int kPhotoSize = 256;
// What decoding a picture for such a photo may cost: a larger one is reduced as it decodes.
inline engine::DecodeBudget photoBudget() {
  return engine::DecodeBudget::shownAt(kPhotoSize, kPhotoSize);
}

// Slot text as pixels, within `budget` (a slot's bytes came from outside: a picture shown
// small is reduced while it decodes and never exists at its full size). No picture when the
// text is too large, not canonical Base64, or not a picture the codec accepts within the
// budget; `problem` then says why in the words of a log line ("not a picture", "picture
// too large (…)").
struct Decoded {
  std::optional<engine::Bitmap> image;
  std::string problem;
};
Decoded decodeBitmap(const engine::ImageCodec& codec, std::string_view text,
                     const engine::DecodeBudget& budget);
// The same for text handed over, as a worker's decode has it: the text goes as soon as it is
// bytes and the bytes as soon as they are pixels, so that a large slot is held in one form
// at a time.
Decoded decodeBitmapTaking(const engine::ImageCodec& codec, std::string text,
                           const engine::DecodeBudget& budget);

// The line a slot that does not decode leaves in the log: "slot 3: not a picture".
std::string problemLine(int slot, const std::string& problem);

// The picture as a texture of the decoded size and a sprite of all of it with its pivot at
// the bottom-left corner; null when it does not decode, with `problem` (if given) saying
// why. `source` names the sprite in traces (the slot's key, say).
engine::SpriteRef decode(const engine::ImageCodec& codec, std::string_view text,
                         const engine::DecodeBudget& budget, const std::string& source = "",
                         std::string* problem = nullptr);
// A sprite of decoded pixels (main thread); the second form takes them over uncopied.
engine::SpriteRef toSprite(const engine::Bitmap& bitmap, const std::string& source = "");
engine::SpriteRef toSprite(engine::Bitmap&& bitmap, const std::string& source = "");

// A texture's pixels as a PNG file in Base64 text, the form a slot stores; empty when the
// encoder fails.
std::string encode(const engine::ImageCodec& codec, const engine::Texture& texture);
std::string encode(const engine::ImageCodec& codec, const engine::Bitmap& bitmap);

// A photo on its way to a slot: the text the slot stores and, where its maker holds them,
// the pixels that text holds, so that nobody decodes the text again for what it already is.
struct Photo {
  std::string text;
  std::optional<engine::Bitmap> pixels;
};
// A photo of these pixels; with neither text nor pixels when the encoder fails (so that it
// stands for nothing a slot could hold).
Photo photoOf(const engine::ImageCodec& codec, engine::Bitmap pixels);
// A photo of stored text: decoded once within `budget`, without pixels when it is no picture.
Photo photoOf(const engine::ImageCodec& codec, std::string text,
              const engine::DecodeBudget& budget);

}  // namespace peekshot::game::slot_picture
