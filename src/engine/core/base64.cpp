/*
 * Converts bytes to Base64 text and back, three bytes to four characters at a time. Both
 * directions share one alphabet: encoding indexes it, and decoding uses its inverse, a table built
 * at compile time. Decoding checks each group before writing its bytes and gives up the whole
 * result at the first bad one.
 */
#include "engine/core/base64.h"

#include <array>

namespace peekshot::engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr uint8_t kInvalid = 0xFF;

// Inverts the alphabet: 'A' maps to 0 and '/' to 63, while the other 192 byte values, '=' among
// them, stay kInvalid.
constexpr std::array<uint8_t, 256> makeDecodeTable() {
  std::array<uint8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  for (uint8_t i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
  return table;
}

constexpr std::array<uint8_t, 256> kDecodeTable = makeDecodeTable();

// The cast keeps a negative char from indexing before the table.
uint8_t sextet(char c) {
  return kDecodeTable[static_cast<unsigned char>(c)];
}

}  // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
  // Rounds up to whole groups, so 4 bytes give (4 + 2) / 3 * 4 = 8 characters. The '=' fill
  // becomes the padding wherever the tail below writes nothing.
  std::string out((bytes.size() + 2) / 3 * 4, '=');
  char* dst = out.data();
  const uint8_t* src = bytes.data();
  size_t whole = bytes.size() / 3 * 3;
  for (size_t i = 0; i < whole; i += 3) {
    uint32_t group = (uint32_t{src[i]} << 16) | (uint32_t{src[i + 1]} << 8) | src[i + 2];
    *dst++ = kAlphabet[(group >> 18) & 0x3F];
    *dst++ = kAlphabet[(group >> 12) & 0x3F];
    *dst++ = kAlphabet[(group >> 6) & 0x3F];
    *dst++ = kAlphabet[group & 0x3F];
  }
  size_t rest = bytes.size() - whole;
  if (rest > 0) {
    // One leftover byte needs two characters and two need three; the missing bytes count as zero
    // bits, which base64Decode insists on.
    uint32_t group = uint32_t{src[whole]} << 16;
    if (rest == 2) group |= uint32_t{src[whole + 1]} << 8;
    *dst++ = kAlphabet[(group >> 18) & 0x3F];
    *dst++ = kAlphabet[(group >> 12) & 0x3F];
    if (rest == 2) *dst = kAlphabet[(group >> 6) & 0x3F];
  }
  return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  if (text.empty()) return out;

  size_t padding = 0;
  // The text has at least four characters here, so size - 2 is in range. "QQ==" has padding 2 and
  // yields 4 / 4 * 3 - 2 = 1 byte.
  if (text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  out.resize(text.size() / 4 * 3 - padding);

  // Every group but the last is full; a '=' there fails the table lookup like any stray byte,
  // and any invalid entry has the top bits set that no sextet has.
  size_t lastGroup = text.size() - 4;
  uint8_t* dst = out.data();
  for (size_t i = 0; i < lastGroup; i += 4) {
    uint8_t a = sextet(text[i]), b = sextet(text[i + 1]), c = sextet(text[i + 2]),
            d = sextet(text[i + 3]);
    if (((a | b | c | d) & 0xC0) != 0) return std::nullopt;
    uint32_t group = (uint32_t{a} << 18) | (uint32_t{b} << 12) | (uint32_t{c} << 6) | d;
    *dst++ = static_cast<uint8_t>(group >> 16);
    *dst++ = static_cast<uint8_t>(group >> 8);
    *dst++ = static_cast<uint8_t>(group);
  }

  const char* tail = text.data() + lastGroup;
  uint8_t a = sextet(tail[0]), b = sextet(tail[1]);
  // Only counted padding is read as zero; a further '=', as in "Q===", still fails the lookup.
  uint8_t c = padding >= 2 ? 0 : sextet(tail[2]);
  uint8_t d = padding >= 1 ? 0 : sextet(tail[3]);
  if (((a | b | c | d) & 0xC0) != 0) return std::nullopt;
  uint32_t group = (uint32_t{a} << 18) | (uint32_t{b} << 12) | (uint32_t{c} << 6) | d;
  // Bits that fall into the padding must be zero, or two texts would decode to the same bytes.
  if (padding == 2 && (group & 0xFFFF) != 0) return std::nullopt;
  // "QUI=" passes, but "QUJ=" leaves 0x40 in the low byte and is refused.
  if (padding == 1 && (group & 0xFF) != 0) return std::nullopt;
  *dst++ = static_cast<uint8_t>(group >> 16);
  if (padding < 2) *dst++ = static_cast<uint8_t>(group >> 8);
  if (padding < 1) *dst = static_cast<uint8_t>(group);
  return out;
}

}  // namespace peekshot::engine
