/*
 * Looks the text up in the services' translator and, in the longer form, fills the "{}" holes of
 * the translated pattern from left to right.
 */
#include "engine/services/translator.h"

#include "engine/services/services.h"

namespace peekshot::engine {

std::string tr(const Services& services, std::string_view text) {
  return services.translator().translate(text);
}

std::string tr(const Services& services, std::string_view text,
               std::initializer_list<std::string_view> values) {
  std::string pattern = services.translator().translate(text);
  std::string out;
  size_t at = 0;
  const std::string_view* value = values.begin();
  for (size_t hole = pattern.find("{}"); hole != std::string::npos; hole = pattern.find("{}", at)) {
    out.append(pattern, at, hole - at);
    // Holes beyond the last value become empty and spare values are dropped; a "{}" inside a value
    // is not searched again.
    if (value != values.end()) out += *value++;
    at = hole + 2;
  }
  out.append(pattern, at);
  return out;
}

}  // namespace peekshot::engine
