/*
 * Builds PNG and JPEG bytes in memory, both honest pictures and ones whose headers claim another
 * size. Honest PNGs go through the desktop codec and JPEGs through TurboJPEG, while pngClaiming()
 * assembles its chunks by hand with the length and checksum helpers here. The progressive JPEG is
 * compressed at its true size first, and its frame header is overwritten afterwards.
 */
#include "support/test_pictures.h"

#include <turbojpeg.h>

#include <array>
#include <vector>

#include "engine/services/image_codec.h"
#include "support/test_codec.h"

namespace peekshot::test::pictures {

namespace {

// The CRC-32 that PNG uses, taken a byte at a time through a table built on the first call. The
// bytes are read as unsigned, since a negative char would spoil the index. "IEND" alone gives
// 0xAE426082, and an empty string 0.
uint32_t crc32(const std::string& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putBigEndian(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers type and data. A chunk without data
// thus takes 12 bytes.
void chunk(std::string& out, const std::string& type, const std::string& data) {
  putBigEndian(out, static_cast<uint32_t>(data.size()));
  std::string typed = type + data;
  out += typed;
  putBigEndian(out, crc32(typed));
}

}  // namespace

std::string png(int width, int height, const Pixel& pixel) {
  engine::Bitmap b;
  b.width = width;
  b.height = height;
  b.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint32_t v = pixel(x, y);
      // Rows run from the top without padding: in a picture 3 wide, pixel (1, 2) starts at byte (2
      // * 3 + 1) * 4 = 28.
      uint8_t* p = &b.rgba[(static_cast<size_t>(y) * width + x) * 4];
      p[0] = static_cast<uint8_t>(v >> 24);
      p[1] = static_cast<uint8_t>(v >> 16);
      p[2] = static_cast<uint8_t>(v >> 8);
      p[3] = static_cast<uint8_t>(v);
    }
  std::vector<uint8_t> bytes = test::codec().encodePng(b);
  return std::string(bytes.begin(), bytes.end());
}

std::string solidPng(int width, int height, uint32_t rgba) {
  return png(width, height, [rgba](int, int) { return rgba; });
}

std::string noiseJpeg(int width, int height, int quality, uint32_t seed) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  // A linear congruential generator, so one seed repeats the same noise. The top byte is taken
  // because the low bits of such a generator repeat quickly; seed 1 first yields 60.
  for (auto& byte : rgb)
    byte = static_cast<unsigned char>((seed = seed * 1664525u + 1013904223u) >> 24);
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  std::string result;
  // `out` starts null, so TurboJPEG allocates the buffer and tjFree must release it. If
  // compression fails the result stays empty.
  if (tj && tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_444,
                        quality, TJFLAG_FASTDCT) == 0)
    result.assign(reinterpret_cast<const char*>(out), size);
  if (out) tjFree(out);
  if (tj) tjDestroy(tj);
  return result;
}

std::string progressiveJpeg(int width, int height, int claimWidth, int claimHeight) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  // i / 3 is the pixel and its remainder by the width the column, so the three channels are equal:
  // a width of 4 gives 0, 63, 127, 191.
  for (size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<unsigned char>((i / 3 % static_cast<size_t>(width)) * 255 / width);
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  std::string result;
  if (tj && tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &out, &size, TJSAMP_420, 75,
                        TJFLAG_PROGRESSIVE) == 0)
    result.assign(reinterpret_cast<const char*>(out), size);
  if (out) tjFree(out);
  if (tj) tjDestroy(tj);
  if (claimWidth > 0 && claimHeight > 0) {
    // SOF2: marker, length (2), precision (1), height (2), width (2).
    size_t sof = result.find("\xff\xc2");
    // Nothing is patched when the marker is missing, as after a failed compression. Each size is
    // stored high byte first in 16 bits: 20000 (0x4E20) becomes 4E 20, and a claim above 65535
    // loses its upper bits.
    if (sof != std::string::npos && sof + 9 <= result.size()) {
      result[sof + 5] = static_cast<char>(claimHeight >> 8);
      result[sof + 6] = static_cast<char>(claimHeight & 0xff);
      result[sof + 7] = static_cast<char>(claimWidth >> 8);
      result[sof + 8] = static_cast<char>(claimWidth & 0xff);
    }
  }
  return result;
}

std::string pngClaiming(int width, int height) {
  std::string out = "\x89PNG\r\n\x1a\n";
  std::string ihdr;
  putBigEndian(ihdr, static_cast<uint32_t>(width));
  putBigEndian(ihdr, static_cast<uint32_t>(height));
  // The explicit length keeps the zero bytes, at which a plain literal would end; with the two
  // sizes it makes the 13 bytes of an IHDR.
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
  // The whole comes to 66 bytes, whatever size is claimed.
  chunk(out, "IEND", "");
  return out;
}

}  // namespace peekshot::test::pictures
