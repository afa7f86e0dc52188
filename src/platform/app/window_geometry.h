#pragma once

#include "platform/app/command_line.h"
#include "platform/core/vec.h"

namespace peekshot::platform {

// The game is portrait, 2 wide for 3 high, whatever shape the window has.
inline constexpr int kAspectWidth = 2;
inline constexpr int kAspectHeight = 3;

// The largest 2:3 rectangle centred in a drawable area (pixels, origin top-left); empty
// for an empty area.
IntRect letterboxViewport(int drawableWidth, int drawableHeight);

// The first window size on a display whose usable area (without panels and docks) is
// this large: most of its height, 2:3, and never wider than the area.
ScreenSize defaultWindowSize(int usableWidth, int usableHeight);

}  // namespace peekshot::platform
