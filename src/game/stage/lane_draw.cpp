#include "game/stage/lane_draw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/random.h"

namespace peekshot::game {

namespace {

// How far a lane is from obeying the rule: 0 inside the band, else the distance to it.
double violation(double value, double previous) {
  double gap = std::fabs(value - previous);
  if (gap < kMinLaneGap) return kMinLaneGap - gap;
  if (gap > kMaxLaneGap) return gap - kMaxLaneGap;
  return 0;
}

bool admissible(int value, float previous) {
  return violation(value, previous) == 0;
}

// The integers of [lo, hi] within the band on one side of `previous`, as an interval
// [first, last]; empty when first > last.
struct Interval {
  double first, last;
  bool empty() const { return first > last; }
};

Interval bandSide(double previous, int side, int lo, int hi) {
  double nearEdge = previous + side * kMinLaneGap;
  double farEdge = previous + side * kMaxLaneGap;
  double a = std::min(nearEdge, farEdge), b = std::max(nearEdge, farEdge);
  return {std::max<double>(std::ceil(a), lo), std::min<double>(std::floor(b), hi)};
}

}  // namespace

int drawSpacedLane(engine::Random& random, int min, int max, float previous) {
  int value = random.range(min, max);
  if (admissible(value, previous)) return value;

  // Every value the draw can give: [min, max - 1], or just min.
  const int lo = min;
  const int hi = max > min ? max - 1 : min;
  const std::array<Interval, 2> band = {bandSide(previous, -1, lo, hi),
                                        bandSide(previous, +1, lo, hi)};
  if (band[0].empty() && band[1].empty()) {
    // The violation is piecewise linear in the lane and no lane reaches the band, so the
    // best lane is an end of the range; a tie goes to the end nearer the draw.
    double vLo = violation(lo, previous), vHi = violation(hi, previous);
    if (vLo != vHi) return vLo < vHi ? lo : hi;
    return (static_cast<double>(value) - lo <= static_cast<double>(hi) - value) ? lo : hi;
  }

  for (int draws = 1; draws < kMaxLaneDraws; ++draws) {
    value = random.range(min, max);
    if (admissible(value, previous)) return value;
  }
  double best = 0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const Interval& side : band) {
    if (side.empty()) continue;
    double nearest = std::clamp<double>(value, side.first, side.last);
    if (std::fabs(nearest - value) < bestDistance) {
      bestDistance = std::fabs(nearest - value);
      best = nearest;
    }
  }
  return static_cast<int>(best);
}

}  // namespace peekshot::game
