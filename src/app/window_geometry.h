#pragma once

#include "app/command_line.h"
#include "engine/core/vec.h"

namespace peekshot::app {

// The game is portrait, 2 wide for 3 high, whatever shape the window has.
inline constexpr int kAspectWidth = 2;
inline constexpr int kAspectHeight = 3;
// The smallest window: below this the buttons are too small to hit.
inline constexpr int kMinWindowWidth = 320;
inline constexpr int kMinWindowHeight = 480;

// The largest 2:3 rectangle centred in a drawable area (pixels, origin top-left); empty
// for an empty area.
engine::IntRect letterboxViewport(int drawableWidth, int drawableHeight);

// The first window size on a display whose usable area (without panels and docks) is
// this large: most of its height, 2:3, and never wider than the area; never smaller than
// the smallest window.
ScreenSize defaultWindowSize(int usableWidth, int usableHeight);

}  // namespace peekshot::app
