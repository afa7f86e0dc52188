/*
 * Exercises the image codec in both directions. Generated noise is encoded to PNG and must come
 * back unchanged, while a small built-in JPEG covers the other format. Bad input is made from good
 * files, by cutting them short or overwriting the size in their headers, and each refusal must
 * give a fitting reason.
 */
#include "platform/render/image_codec.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/render/tiny_jpeg.h"

namespace peekshot::platform {
namespace {

using Bytes = std::vector<uint8_t>;

// The noise depends on the seed alone, so a test gets the same image on every run. The unsigned
// arithmetic wraps on overflow by design of the language.
Bitmap patternImage(int w, int h, uint32_t seed) {
  Bitmap img{w, h, Bytes(static_cast<size_t>(w) * h * 4)};
  for (uint8_t& b : img.rgba) {
    seed = seed * 1664525u + 1013904223u;  // noise, so the PNG hardly compresses
    b = static_cast<uint8_t>(seed >> 24);
  }
  return img;
}

// Writes the highest byte first, as PNG stores its numbers: 9000 becomes 00 00 23 28.
void putBe32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

Bytes pngWithSize(uint32_t w, uint32_t h) {
  Bytes png = ImageCodec::encodePng(patternImage(4, 4, 1));
  // The width follows the 8-byte signature and the 4-byte length and 4-byte type of the first
  // chunk; the height comes next. The chunk's checksum is not renewed, so a test expecting a
  // message about the size relies on the size being judged before the checksum.
  putBe32(png, 16, w);
  putBe32(png, 20, h);
  return png;
}

Bytes jpegWithSize(uint16_t w, uint16_t h) {
  Bytes jpeg(std::begin(kTinyJpeg), std::end(kTinyJpeg));
  // The bound keeps all nine bytes, from the marker to the end of the width, inside the buffer.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i)
    if (jpeg[i] == 0xff && jpeg[i + 1] == 0xc0) {  // baseline frame header
      // After the marker come two length bytes and one for the precision, then the height and only
      // then the width.
      jpeg[i + 5] = h >> 8, jpeg[i + 6] = h & 0xff;
      jpeg[i + 7] = w >> 8, jpeg[i + 8] = w & 0xff;
      return jpeg;
    }
  ADD_FAILURE() << "test JPEG has no SOF0 marker";
  return jpeg;
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndWritesACompleteFile) {
  // 300 x 200 of noise is far larger than any fixed first buffer, so a truncating writer
  // would show up as a failed decode or lost pixels.
  for (Bitmap original : {patternImage(3, 2, 7), patternImage(300, 200, 9)}) {
    Bytes png = ImageCodec::encodePng(original);
    // Guards the iterator arithmetic below, which reaches 8 bytes in from either end.
    ASSERT_GT(png.size(), 12u);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}));
    // The closing chunk is 12 bytes: an empty length, its type and a checksum. The type therefore
    // ends 4 bytes before the end of the file.
    EXPECT_EQ(std::string(png.end() - 8, png.end() - 4), "IEND");

    std::string error;
    std::optional<Bitmap> decoded = ImageCodec::decode(png, &error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->width, original.width);
    EXPECT_EQ(decoded->height, original.height);
    // Compared inside EXPECT_TRUE so that a mismatch does not print the pixel bytes, 240000 of
    // them for the larger image.
    EXPECT_TRUE(decoded->rgba == original.rgba);
  }
}

TEST(ImageCodec, DecodesJpegToOpaqueRgbaTopRowFirst) {
  std::string error;
  std::optional<Bitmap> img = ImageCodec::decode(kTinyJpeg, &error);
  ASSERT_TRUE(img) << error;
  ASSERT_EQ(img->width, 16);
  ASSERT_EQ(img->height, 8);
  ASSERT_EQ(img->rgba.size(), 16u * 8 * 4);
  auto px = [&](int x, int y) { return &img->rgba[(y * 16 + x) * 4]; };
  const uint8_t* red = px(2, 2);
  const uint8_t* blue = px(13, 5);
  // JPEG is lossy, so the colours are held to loose bounds, while alpha must be exactly 255.
  EXPECT_GT(red[0], 200);
  EXPECT_LT(red[2], 60);
  EXPECT_GT(blue[2], 200);
  EXPECT_LT(blue[0], 60);
  EXPECT_EQ(red[3], 255);
  EXPECT_EQ(blue[3], 255);
}

TEST(ImageCodec, RejectsBadInputWithAReason) {
  Bytes png = ImageCodec::encodePng(patternImage(16, 16, 3));
  Bytes noise = patternImage(8, 8, 5).rgba;
  noise[0] = 0x12;  // not a signature byte of either format
  // Just the start and end markers, with nothing between them.
  Bytes jpegNoFrame = {0xff, 0xd8, 0xff, 0xd9};
  Bytes jpegCut(std::begin(kTinyJpeg), std::begin(kTinyJpeg) + 100);  // before its frame header
  // The reason is a part of the expected message. The PNG cut at 20 bytes still has its width but
  // has lost its height.
  struct Case {
    const char* name;
    Bytes bytes;
    const char* reason;
  } cases[] = {
      {"empty", {}, "no image data"},
      {"noise", noise, "neither"},
      {"gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0}, "neither"},
      {"png cut inside its header", Bytes(png.begin(), png.begin() + 20), "IHDR"},
      {"png cut inside its data", Bytes(png.begin(), png.begin() + png.size() / 2), "decode"},
      {"png too wide", pngWithSize(9000, 10), "9000 x 10"},
      {"png too tall", pngWithSize(10, 8193), "10 x 8193"},
      {"png of zero width", pngWithSize(0, 10), "zero size"},
      {"jpeg too tall", jpegWithSize(10, 9000), "10 x 9000"},
      {"jpeg of zero height", jpegWithSize(10, 0), "zero size"},
      {"jpeg without a frame", jpegNoFrame, "frame header"},
      {"jpeg cut before its frame", jpegCut, "frame header"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ImageCodec::decode(c.bytes, &error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ImageCodec, DecodeFileNamesTheFileInItsErrors) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path();
  fs::path good = dir / "peekshot-codec-good.png";
  fs::path bad = dir / "peekshot-codec-bad.png";
  Bytes png = ImageCodec::encodePng(patternImage(5, 3, 11));
  // The unnamed stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(good, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), png.size());
  std::ofstream(bad, std::ios::binary) << "not an image";

  std::string error;
  std::optional<Bitmap> img = ImageCodec::decodeFile(good.string(), &error);
  ASSERT_TRUE(img) << error;
  EXPECT_EQ(img->width, 5);

  for (const fs::path& p : {bad, dir / "peekshot-codec-missing.png"}) {
    EXPECT_FALSE(ImageCodec::decodeFile(p.string(), &error));
    EXPECT_NE(error.find(p.string()), std::string::npos) << error;
  }
  fs::remove(good);
  fs::remove(bad);
}

TEST(ImageCodec, EncodeRefusesAnImageWhosePixelsDoNotMatchItsSize) {
  // One byte short of the 64 needed. The next image has a matching pixel count of zero and is
  // refused for its width.
  EXPECT_TRUE(ImageCodec::encodePng(Bitmap{4, 4, Bytes(4 * 4 * 4 - 1)}).empty());
  EXPECT_TRUE(ImageCodec::encodePng(Bitmap{0, 4, {}}).empty());
}

}  // namespace
}  // namespace peekshot::platform
