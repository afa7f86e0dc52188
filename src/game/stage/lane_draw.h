#pragma once

namespace peekshot::engine {
class Random;
}  // namespace peekshot::engine

namespace peekshot::game {

// Consecutive obstacles of a phase keep a lane spacing of kMinLaneGap..kMaxLaneGap units
// (inclusive) across the scroll direction.
inline constexpr int kMinLaneGap = 128;
inline constexpr int kMaxLaneGap = 256;
// A safety net only: when an admissible value exists, a draw hits it with a chance of at
// least 129 / (width of the range), so this is reached only in very wide ranges.
inline constexpr int kMaxLaneDraws = 1000;

// A lane from [min, max) (min itself when max <= min) for the obstacle after one at
// `previous`. Draws as the obstacle phase always has, redrawing until the spacing rule
// holds, but never loops without end: when no integer of the range can satisfy the rule
// (a range narrower than 256 units) it makes no further draw and takes the end of the
// range that comes closest to the rule, and when the draws run out it takes the
// admissible value nearest the last draw.
int drawSpacedLane(engine::Random& random, int min, int max, float previous);

}  // namespace peekshot::game
