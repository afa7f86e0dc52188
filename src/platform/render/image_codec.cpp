/*
 * Turns PNG and JPEG bytes into RGBA bitmaps, and bitmaps into PNG bytes, with SDL_image doing the
 * pixel work. Decoding reads the size from the header by hand, checks it against the limit, and
 * only then hands the bytes to the decoder. Encoding writes through a small SDL stream whose
 * callbacks grow a vector. Failures come back as an empty result; the decoding calls also give a
 * reason in the optional error string.
 */
#include "platform/render/image_codec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>

namespace peekshot::platform {

namespace {

enum class ImageKind { Png, Jpeg };

// The size stays unsigned 32-bit so that the full four-byte PNG value can be compared with the
// limit before anything narrows it to int.
struct Header {
  ImageKind kind;
  uint32_t width;
  uint32_t height;
};

void setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// Each byte is widened before its shift: promoted to plain int, a first byte of 0x80 or more would
// be shifted into the sign bit. Bytes 00 00 01 00 give 256.
uint32_t readBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t readBe16(const uint8_t* p) {
  return (uint32_t{p[0]} << 8) | p[1];
}

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// Expects the signature to be matched already. The 24 bytes are 8 of signature and 4 each for
// length, type, width and height, so the size test, which runs first, covers the reads after it.
std::optional<Header> readPngHeader(std::span<const uint8_t> b, std::string* error) {
  // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
  if (b.size() < 24 || std::memcmp(b.data() + 12, "IHDR", 4) != 0 || readBe32(&b[8]) != 13) {
    setError(error, "PNG without a valid IHDR header");
    return std::nullopt;
  }
  return Header{ImageKind::Png, readBe32(&b[16]), readBe32(&b[20])};
}

bool isJpegFrameMarker(uint8_t m) {
  // SOF0..SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return m >= 0xc0 && m <= 0xcf && m != 0xc4 && m != 0xc8 && m != 0xcc;
}

// Walks from marker to marker until a frame header gives the size. A segment's length counts its
// own two bytes but not the marker, so adding it to `i` lands on the next marker: length 16 at i =
// 4 leads to i = 20. A segment that does not fit the buffer ends the walk with the error at the
// bottom.
std::optional<Header> readJpegHeader(std::span<const uint8_t> b, std::string* error) {
  size_t i = 2;  // past SOI
  while (i < b.size()) {
    if (b[i] != 0xff) {
      setError(error, "JPEG with a broken marker sequence");
      return std::nullopt;
    }
    while (i < b.size() && b[i] == 0xff) ++i;  // fill bytes
    if (i >= b.size()) break;
    uint8_t marker = b[i++];
    // These markers stand alone; reading a length after one would take the next marker's bytes for
    // a size.
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) continue;  // no payload
    if (marker == 0xd9 || marker == 0xda) break;  // EOI or scan data before any frame
    if (i + 2 > b.size()) break;
    uint32_t length = readBe16(&b[i]);
    // Once this holds and the length is at least 7, bytes i to i + 6 exist, which covers the
    // height and width read below.
    if (length < 2 || i + length > b.size()) break;
    if (isJpegFrameMarker(marker)) {
      // Segment: length, precision, height, width.
      if (length < 7) break;
      return Header{ImageKind::Jpeg, readBe16(&b[i + 5]), readBe16(&b[i + 3])};
    }
    i += length;
  }
  setError(error, "JPEG without a frame header");
  return std::nullopt;
}

// The leading bytes alone choose the format; a file name plays no part.
std::optional<Header> readHeader(std::span<const uint8_t> b, std::string* error) {
  if (b.size() >= 8 && std::memcmp(b.data(), kPngSignature, 8) == 0) return readPngHeader(b, error);
  if (b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff)
    return readJpegHeader(b, error);
  setError(error, b.empty() ? "no image data" : "neither a PNG nor a JPEG image");
  return std::nullopt;
}

// call_once lets several threads decode or encode at the same time and still initialise the
// library once.
void initImageLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

// An SDL stream appending to a vector: SDL_RWFromMem has a fixed size and cuts the file
// short without an error once it is full.
struct VectorStream {
  // Borrowed: the vector must outlive the stream. `pos` may lie past its end after a seek.
  std::vector<uint8_t>* bytes;
  size_t pos = 0;
};

VectorStream& streamOf(SDL_RWops* rw) {
  return *static_cast<VectorStream*>(rw->hidden.unknown.data1);
}

Sint64 streamSize(SDL_RWops* rw) {
  return static_cast<Sint64>(streamOf(rw).bytes->size());
}

// A position past the end is accepted, and a later write fills the gap with zeros. SDL_SetError
// returns -1, so a refused seek leaves `pos` as it was.
Sint64 streamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  VectorStream& s = streamOf(rw);
  Sint64 base = whence == RW_SEEK_SET   ? 0
                : whence == RW_SEEK_CUR ? static_cast<Sint64>(s.pos)
                                        : static_cast<Sint64>(s.bytes->size());
  if (base + offset < 0) return SDL_SetError("seek before the start of the buffer");
  s.pos = static_cast<size_t>(base + offset);
  return static_cast<Sint64>(s.pos);
}

// Hands out whole items only, as SDL expects: with 10 bytes left and items of 4, a request for 5
// returns 2 and advances by 8.
size_t streamRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
  VectorStream& s = streamOf(rw);
  if (size == 0 || s.pos >= s.bytes->size()) return 0;
  size_t n = std::min(count, (s.bytes->size() - s.pos) / size);
  std::memcpy(out, s.bytes->data() + s.pos, n * size);
  s.pos += n * size;
  return n;
}

// Overwrites from `pos` and grows the vector only by what runs past its end: 4 bytes written at 6
// into an 8-byte vector make it 10 long.
size_t streamWrite(SDL_RWops* rw, const void* in, size_t size, size_t count) {
  VectorStream& s = streamOf(rw);
  size_t n = size * count;
  if (s.pos + n > s.bytes->size()) s.bytes->resize(s.pos + n);
  std::memcpy(s.bytes->data() + s.pos, in, n);
  s.pos += n;
  return count;
}

// Frees the SDL handle alone; the VectorStream and its bytes belong to the caller.
int streamClose(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}

}  // namespace

std::optional<Bitmap> ImageCodec::decode(std::span<const uint8_t> bytes, std::string* error) {
  std::optional<Header> header = readHeader(bytes, error);
  if (!header) return std::nullopt;
  if (header->width == 0 || header->height == 0) {
    setError(error, "image has zero size");
    return std::nullopt;
  }
  // This bounds the pixel buffer an accepted header can ask for: 8192 x 8192 x 4 is 256 MiB.
  if (header->width > kMaxDimension || header->height > kMaxDimension) {
    setError(error, "image is " + std::to_string(header->width) + " x " +
                        std::to_string(header->height) + ", larger than the limit of " +
                        std::to_string(kMaxDimension) + " per side");
    return std::nullopt;
  }

  initImageLibrary();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    setError(error, std::string("cannot read image bytes: ") + SDL_GetError());
    return std::nullopt;
  }
  // Decode as the kind the header named, so a mislabelled file cannot reach another decoder.
  SDL_Surface* loaded = IMG_LoadTyped_RW(rw, 1, header->kind == ImageKind::Png ? "PNG" : "JPG");
  // The 1 passed to the loader makes it close `rw` on failure too, so freeing it here would be a
  // double free.
  if (!loaded) {
    setError(error, std::string("cannot decode image: ") + IMG_GetError());
    return std::nullopt;
  }
  // RGBA32 names the byte order R, G, B, A in memory on either endianness, which is what Bitmap
  // holds.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    setError(error, std::string("cannot convert image to RGBA: ") + SDL_GetError());
    return std::nullopt;
  }

  Bitmap image;
  image.width = rgba->w;
  image.height = rgba->h;
  size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  image.rgba.resize(rowBytes * rgba->h);
  SDL_LockSurface(rgba);
  // Rows are copied one by one because the surface's pitch may be wider than its pixels.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(&image.rgba[y * rowBytes],
                static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, rowBytes);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

std::optional<Bitmap> ImageCodec::decodeFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    setError(error, "cannot open image file '" + path + "'");
    return std::nullopt;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  // The reason is collected locally so that the path can be put in front of it.
  std::string reason;
  std::optional<Bitmap> image = decode(bytes, &reason);
  if (!image) setError(error, "'" + path + "': " + reason);
  return image;
}

// The buffer must hold exactly width x height x 4 bytes, since the surface below takes that size
// on trust from its arguments.
std::vector<uint8_t> ImageCodec::encodePng(const Bitmap& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    return {};
  initImageLibrary();
  // The surface only borrows the pixels; the encoder never writes to them.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width,
                                         image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return {};

  std::vector<uint8_t> out;
  VectorStream stream{&out};
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    SDL_FreeSurface(surface);
    return {};
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &stream;
  rw->size = streamSize;
  rw->seek = streamSeek;
  rw->read = streamRead;
  rw->write = streamWrite;
  rw->close = streamClose;
  // The 1 closes `rw` through streamClose, so only the surface is left to free; `stream` and `out`
  // outlive the call.
  int result = IMG_SavePNG_RW(surface, rw, 1);
  SDL_FreeSurface(surface);
  if (result != 0) return {};
  return out;
}

}  // namespace peekshot::platform
