#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace peekshot::engine {

// Base64 with the standard alphabet and '=' padding, as one line (photo slots hold PNG files
// in this form).
std::string base64Encode(std::span<const uint8_t> bytes);

// Accepts only the canonical form base64Encode produces: a length that is a multiple of four,
// alphabet characters only (no whitespace or line breaks), at most two '=' and only at the end,
// and zero bits in the unused part of the last character. Anything else gives nullopt, because
// the text may come from outside the app.
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace peekshot::engine
