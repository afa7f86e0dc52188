#include "os/image/box_reducer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace peekshot::os {
namespace {

// The reduction's averages: every sum a block of d pixels can have, rounded by the
// multiplication as the division rounds it. Every divisor where it is cheap; around every
// multiple of the largest ones, where a reciprocal that is a little off shows first.
TEST(BoxReducerReciprocal, RoundsEverySumAsTheDivisionDoes) {
  int wrong = 0;
  auto check = [&](uint32_t d, uint32_t s) {
    if (Reciprocal(d).rounded(s) == (s + d / 2) / d) return;
    if (wrong++ == 0) ADD_FAILURE() << s << " / " << d;
  };
  for (uint32_t d = 1; d <= 300; ++d)
    for (uint32_t s = 0; s <= 255 * d; ++s) check(d, s);
  for (uint32_t d : {255u * 255u, 255u * 254u, 65000u, 65536u, 4096u * 4096u})
    for (uint32_t q = 0; q <= 255; ++q)
      for (int64_t off : {-1, 0, 1}) {
        int64_t s = int64_t{q} * d + d / 2 + off;
        if (s >= 0 && s <= int64_t{255} * d) check(d, static_cast<uint32_t>(s));
      }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace peekshot::os
