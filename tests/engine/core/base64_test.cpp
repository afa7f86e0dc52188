#include "engine/core/base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace peekshot::engine {
namespace {

std::vector<uint8_t> bytesOf(std::string_view text) {
  return {text.begin(), text.end()};
}

TEST(Base64, KnownVectorsEncodeAndDecode) {
  struct Vector {
    std::vector<uint8_t> bytes;
    std::string text;
  };
  // RFC 4648 section 10, plus bytes that reach the last two alphabet characters.
  const std::vector<Vector> vectors = {
      {bytesOf(""), ""},
      {bytesOf("f"), "Zg=="},
      {bytesOf("fo"), "Zm8="},
      {bytesOf("foo"), "Zm9v"},
      {bytesOf("foob"), "Zm9vYg=="},
      {bytesOf("fooba"), "Zm9vYmE="},
      {bytesOf("foobar"), "Zm9vYmFy"},
      {{0xFB, 0xFF, 0xBF}, "+/+/"},
      {{0x00, 0x00, 0x00, 0xFF}, "AAAA/w=="},
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "iVBORw0KGgo="},
  };
  for (const auto& [bytes, text] : vectors) {
    EXPECT_EQ(base64Encode(bytes), text);
    auto decoded = base64Decode(text);
    ASSERT_TRUE(decoded.has_value()) << text;
    EXPECT_EQ(*decoded, bytes) << text;
  }
}

TEST(Base64, RejectsInvalidText) {
  const std::vector<std::string> invalid = {
      "Zg",          // padding missing
      "Zg=",         // length not a multiple of four
      "Zm9vY",       // length not a multiple of four
      "Z===",        // three padding characters
      "====",        // padding only
      "Zm=v",        // padding inside the group
      "Zg==Zg==",    // padding before the end
      "Zm9v=Zg=",    // padding before the end
      "Zh==",        // unused bits set: not what any encoder writes
      "Zm9=",        // unused bits set
      "Zm9v Yg==",   // whitespace
      "Zm9v\nYg==",  // line break
      "Zm9-",        // URL-safe alphabet
      "Zm9_",        // URL-safe alphabet
      std::string("Zm\0v", 4),
      "Zm9\xC3\xA9",  // non-ASCII
  };
  for (const auto& text : invalid) EXPECT_FALSE(base64Decode(text).has_value()) << text;
}

TEST(Base64, LargeRandomDataRoundTrips) {
  std::mt19937 random(1234);
  // Every tail length, and one photo-sized buffer.
  for (size_t size : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 200u * 1024u + 1u}) {
    std::vector<uint8_t> bytes(size);
    for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
    std::string text = base64Encode(bytes);
    EXPECT_EQ(text.size(), (size + 2) / 3 * 4);
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
    auto decoded = base64Decode(text);
    ASSERT_TRUE(decoded.has_value()) << size;
    EXPECT_EQ(*decoded, bytes) << size;
  }
}

}  // namespace
}  // namespace peekshot::engine
