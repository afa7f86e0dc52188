/*
 * Expands one seed into four state words, then reduces the generator's 64-bit outputs to integers
 * and floats.
 */
#include "engine/core/random.h"

namespace peekshot::engine {

namespace {
uint64_t splitmix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::reseed(uint64_t seed) {
  // splitmix advances seed by reference, so each word gets a different value.
  for (auto& s : m_state) s = splitmix(seed);
}

// xoshiro256**
uint64_t Random::next() {
  uint64_t* s = m_state;
  uint64_t result = rotl(s[1] * 5, 7) * 9;
  uint64_t t = s[1] << 17;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = rotl(s[3], 45);
  return result;
}

int Random::range(int a, int b) {
  if (b <= a) return a;
  // Widened to 64 bits because b - a can overflow int.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Rejection keeps the draw unbiased for spans that do not divide 2^64.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  // For span 10 the limit is 2^64 - 6, so the top six values are redrawn.
  do v = next();
  while (v >= limit);
  return static_cast<int>(a + static_cast<int64_t>(v % span));
}

float Random::unit() {
  // Keeps 24 bits, which a float holds exactly, so the result stays below 1.
  return static_cast<float>(next() >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace peekshot::engine
