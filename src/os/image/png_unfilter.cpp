#include "os/image/png_unfilter.h"

#include <emmintrin.h>

#include <cstdlib>
#include <cstring>

namespace peekshot::os {

namespace {

template <int B>
void sub(uint8_t* row, size_t n) {
  for (size_t i = B; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - B]);
}

void up(uint8_t* row, const uint8_t* prev, size_t n) {
  for (size_t i = 0; i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
}

template <int B>
void average(uint8_t* row, const uint8_t* prev, size_t n) {
  for (size_t i = 0; i < B && i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + (prev[i] >> 1));
  for (size_t i = B; i < n; ++i)
    row[i] = static_cast<uint8_t>(row[i] + ((row[i - B] + prev[i]) >> 1));
}

uint8_t paethPredictor(int a, int b, int c) {
  int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

template <int B>
void paethScalar(uint8_t* row, const uint8_t* prev, size_t n) {
  for (size_t i = 0; i < B && i < n; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
  for (size_t i = B; i < n; ++i)
    row[i] = static_cast<uint8_t>(row[i] + paethPredictor(row[i - B], prev[i], prev[i - B]));
}

// Paeth for 3- and 4-byte pixels, the channels of one pixel side by side in 16-bit lanes:
// each pixel depends on the one before, so the lanes are the only parallelism there is.
// The distances that do not involve the left pixel (|b - c|) still come one pixel at a time,
// but off the chain that links the pixels.
template <int B>
void paethSimd(uint8_t* row, const uint8_t* prev, size_t n) {
  const __m128i zero = _mm_setzero_si128();
  auto load = [](const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return _mm_cvtsi32_si128(v);
  };
  // A 3-byte pixel is read and written 4 bytes wide; the fourth byte is written back as it
  // was read.
  const __m128i ours = B == 3 ? _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1) : _mm_set1_epi16(-1);
  const __m128i low = _mm_set1_epi16(0xff);
  __m128i a = zero, c = zero;
  for (size_t i = 0; i + B <= n; i += B) {
    __m128i b = _mm_unpacklo_epi8(load(prev + i), zero);
    __m128i x = _mm_unpacklo_epi8(load(row + i), zero);
    __m128i bc = _mm_sub_epi16(b, c);
    __m128i pa = _mm_max_epi16(bc, _mm_sub_epi16(zero, bc));
    __m128i ac = _mm_sub_epi16(a, c);
    __m128i pb = _mm_max_epi16(ac, _mm_sub_epi16(zero, ac));
    __m128i abc = _mm_add_epi16(bc, ac);
    __m128i pc = _mm_max_epi16(abc, _mm_sub_epi16(zero, abc));
    __m128i smallest = _mm_min_epi16(pc, _mm_min_epi16(pa, pb));
    __m128i useB = _mm_cmpeq_epi16(pb, smallest);
    __m128i useA = _mm_cmpeq_epi16(pa, smallest);
    __m128i pred = _mm_or_si128(_mm_and_si128(useB, b), _mm_andnot_si128(useB, c));
    pred = _mm_or_si128(_mm_and_si128(useA, a), _mm_andnot_si128(useA, pred));
    a = _mm_and_si128(_mm_add_epi16(x, pred), low);
    c = b;
    __m128i out = _mm_or_si128(_mm_and_si128(ours, a), _mm_andnot_si128(ours, x));
    int32_t v = _mm_cvtsi128_si32(_mm_packus_epi16(out, out));
    std::memcpy(row + i, &v, 4);
  }
}

template <int B>
bool unfilter(uint8_t* row, const uint8_t* prev, size_t n, int filter) {
  switch (filter) {
    case 0:
      return true;
    case 1:
      sub<B>(row, n);
      return true;
    case 2:
      up(row, prev, n);
      return true;
    case 3:
      average<B>(row, prev, n);
      return true;
    case 4:
      if constexpr (B >= 3)
        paethSimd<B>(row, prev, n);
      else
        paethScalar<B>(row, prev, n);
      return true;
    default:
      return false;
  }
}

}  // namespace

bool unfilterPngRow(uint8_t* row, const uint8_t* prev, size_t rowBytes, int filter, int bpp) {
  switch (bpp) {
    case 1:
      return unfilter<1>(row, prev, rowBytes, filter);
    case 2:
      return unfilter<2>(row, prev, rowBytes, filter);
    case 3:
      return unfilter<3>(row, prev, rowBytes, filter);
    case 4:
      return unfilter<4>(row, prev, rowBytes, filter);
    default:
      return false;
  }
}

}  // namespace peekshot::os
