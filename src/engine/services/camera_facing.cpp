/*
 * Marks each camera as front-facing or main, by an exact name or by words in its name, then lists
 * main cameras first.
 */
#include "engine/services/camera_facing.h"

#include <algorithm>
#include <cctype>

namespace peekshot::engine {

// Dashes and underscores become spaces, so "Built-In" matches "built in". Words match anywhere:
// "Frontier Cam" counts through "front".
bool looksBuiltIn(const std::string& name) {
  std::string lower;
  for (char c : name) {
    char l = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    lower.push_back(l == '-' || l == '_' ? ' ' : l);
  }
  static constexpr const char* kWords[] = {"integrated", "built in", "builtin",    "internal",
                                           "facetime",   "front",    "user facing"};
  return std::any_of(std::begin(kWords), std::end(kWords),
                     [&](const char* w) { return lower.find(w) != std::string::npos; });
}

std::vector<CameraDevice> applyFacingRule(const std::vector<std::string>& names,
                                          const std::string& frontName) {
  std::vector<CameraDevice> all;
  for (const std::string& n : names) all.push_back({n, false});
  if (!frontName.empty()) {
    // A name that matches no device leaves them all main; the guess below is not tried.
    for (CameraDevice& d : all) d.isFrontFacing = d.name == frontName;
  } else {
    bool any = false;
    // The |= has no short circuit, so devices after the first match are still marked.
    for (CameraDevice& d : all) any |= d.isFrontFacing = looksBuiltIn(d.name);
    if (!any && all.size() >= 2) all.back().isFrontFacing = true;
  }
  std::stable_partition(all.begin(), all.end(),
                        [](const CameraDevice& d) { return !d.isFrontFacing; });
  return all;
}

}  // namespace peekshot::engine
