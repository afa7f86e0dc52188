#pragma once

#include <cstdint>

namespace peekshot::engine {

// The one seeded uniform source of the game. The generator and the range reduction are our
// own, so a seed gives the same sequence on every compiler and standard library.
class Random {
 public:
  explicit Random(uint64_t seed = 1) { reseed(seed); }
  void reseed(uint64_t seed);
  uint64_t next();
  // Uniform integer from [a, b): a <= r < b, and a itself when b <= a.
  int range(int a, int b);
  // Uniform float from [0, 1).
  float unit();

 private:
  uint64_t m_state[4];
};

}  // namespace peekshot::engine
