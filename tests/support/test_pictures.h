#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace peekshot::test {

// Pictures made by the tests themselves, as the bytes a server would send.
namespace pictures {

// 8-bit RGBA of pixel (x, y), y counted from the top.
using Pixel = std::function<uint32_t(int x, int y)>;  // 0xRRGGBBAA

// A PNG of w x h pixels.
std::string png(int width, int height, const Pixel& pixel);
// A PNG of one colour.
std::string solidPng(int width, int height, uint32_t rgba);
// A JPEG of noise, which compresses badly: about `width` * `height` * 3 bytes at quality 100.
std::string noiseJpeg(int width, int height, int quality = 100, uint32_t seed = 1);
// A progressive JPEG (4:2:0) of a grey ramp, w x h; with a claim, its frame header then
// states that size instead (a decoder must judge it from the header alone).
std::string progressiveJpeg(int width, int height, int claimWidth = 0, int claimHeight = 0);
// The start of a PNG whose header claims this size (signature, IHDR with a correct CRC,
// and a small IDAT): a decoder that trusts the header would allocate it.
std::string pngClaiming(int width, int height);

}  // namespace pictures
}  // namespace peekshot::test
