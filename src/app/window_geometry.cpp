#include "app/window_geometry.h"

#include <algorithm>
#include <cstdint>

namespace peekshot::app {

using namespace engine;

namespace {

// Leaves room for the title bar and a little desktop around the window.
constexpr double kShareOfUsableHeight = 0.85;

}  // namespace

IntRect letterboxViewport(int drawableWidth, int drawableHeight) {
  if (drawableWidth <= 0 || drawableHeight <= 0) return {};
  // 64-bit: a drawable of a few thousand pixels times three still fits, but safely.
  int64_t w = drawableWidth, h = drawableHeight;
  if (w * kAspectHeight > h * kAspectWidth) {
    // Wider than 2:3: bars left and right.
    int64_t vw = h * kAspectWidth / kAspectHeight;
    return {static_cast<int>((w - vw) / 2), 0, static_cast<int>(vw), drawableHeight};
  }
  int64_t vh = w * kAspectHeight / kAspectWidth;
  return {0, static_cast<int>((h - vh) / 2), drawableWidth, static_cast<int>(vh)};
}

ScreenSize defaultWindowSize(int usableWidth, int usableHeight) {
  int height = std::max(kMinWindowHeight, static_cast<int>(usableHeight * kShareOfUsableHeight));
  int width = height * kAspectWidth / kAspectHeight;
  if (usableWidth > 0 && width > usableWidth) {
    width = usableWidth;
    height = width * kAspectHeight / kAspectWidth;
  }
  return {std::max(kMinWindowWidth, width), std::max(kMinWindowHeight, height)};
}

}  // namespace peekshot::app
