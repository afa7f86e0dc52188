#pragma once

#include <string>

namespace peekshot::engine {
class ImageCodec;
}  // namespace peekshot::engine

namespace peekshot::game {

// A picture file the player dropped onto the window, made into a photo the way the
// camera makes one: scaled to cover 256 x 256, centre-cropped, opaque, as Base64 PNG.
struct DroppedPhoto {
  std::string photo;  // Base64 PNG; empty when the file could not be used
  std::string error;  // one line for the player when it could not
};

// Files larger than this are not read: no photo file we could use is anywhere near it.
inline constexpr long long kMaxDroppedFileBytes = 64ll * 1024 * 1024;

// Reads, decodes and converts the file. Pure work on the caller's thread (it touches no
// object and no service), meant to run off the main thread.
DroppedPhoto prepareDroppedPhoto(const engine::ImageCodec& codec, const std::string& path);

}  // namespace peekshot::game
