#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/render/bitmap.h"
#include "engine/services/image_codec.h"

namespace peekshot::os {

// A whole-factor reduction never needs more than this: 4096² pixels of 255 still fit the
// 32-bit sums.
constexpr int kMaxReduction = 4096;

// The largest whole factor that keeps both sides at least as large as the fit.
inline int reductionFor(uint32_t w, uint32_t h, const engine::DecodeBudget& budget) {
  if (budget.fitWidth <= 0 || budget.fitHeight <= 0) return 1;
  uint32_t k = std::min(w / static_cast<uint32_t>(budget.fitWidth),
                        h / static_cast<uint32_t>(budget.fitHeight));
  return static_cast<int>(std::clamp<uint32_t>(k, 1, kMaxReduction));
}

// Rounded quotients of sums of at most 255 x d by d, by multiplication: exact for any d up
// to 255 x 255 (the error of the scaled reciprocal stays under 1 / d); a larger d divides.
class Reciprocal {
 public:
  explicit Reciprocal(uint32_t d)
      : m_d(d), m_m(d <= kMaxExact ? ((uint64_t{1} << kShift) + d - 1) / d : 0) {}
  uint32_t rounded(uint32_t s) const {
    uint32_t n = s + m_d / 2;
    return m_m ? static_cast<uint32_t>((uint64_t{n} * m_m) >> kShift) : n / m_d;
  }

 private:
  static constexpr int kShift = 40;
  static constexpr uint32_t kMaxExact = 255 * 255;
  uint32_t m_d;
  uint64_t m_m;
};

// Sums k x k blocks of incoming RGBA rows into the output. A plain picture's rows arrive in
// order, so one band of sums is enough; an interlaced one sends its rows seven times over
// the picture, so it keeps sums for every output row.
class BoxReducer {
 public:
  BoxReducer(uint32_t w, uint32_t h, int k, bool interlaced, engine::Bitmap& out)
      : m_w(w), m_h(h), m_k(static_cast<uint32_t>(k)), m_interlaced(interlaced), m_out(out) {
    m_sums.assign(static_cast<size_t>(out.width) * 4 * (interlaced ? out.height : 1), 0);
  }

  // The sums, and for a plain picture the column sums of a band of the source's rows.
  static size_t workBytes(uint32_t w, uint32_t outW, uint32_t outH, bool interlaced) {
    return size_t{outW} * 4 * sizeof(uint32_t) * (interlaced ? outH : 1) +
           (interlaced ? 0 : size_t{w} * 4 * sizeof(uint32_t));
  }

  // `row` holds C bytes a pixel: grey (1), grey and alpha (2), RGB (3) or RGBA (4).
  template <int C>
  void addRow(const uint8_t* row, uint32_t y, uint32_t x0, uint32_t step) {
    uint32_t by = y / m_k;
    uint32_t* sums = &m_sums[m_interlaced ? static_cast<size_t>(by) * m_out.width * 4 : 0];
    if (step == 1 && !m_interlaced) {
      // A plain picture: a band's rows are added up column by column, byte for byte (a loop
      // the compiler widens), and the columns into blocks once at the band's end. Up to 257
      // rows of 255 fit 16 bits.
      if (m_k <= 257)
        addToBand<C>(m_narrowColumns, row, y, sums);
      else
        addToBand<C>(m_columns, row, y, sums);
      return;
    }
    if (step == 1) {
      addBlocks<C>(row, sums, 1);  // an interlaced picture's last pass: whole rows
    } else {
      for (uint32_t x = x0; x < m_w; x += step) {
        uint32_t* s = &sums[static_cast<size_t>(x / m_k) * 4];
        uint8_t px[4];
        expand<C>(&row[static_cast<size_t>(x) * C], px);
        s[0] += px[0], s[1] += px[1], s[2] += px[2], s[3] += px[3];
      }
    }
    if (!m_interlaced && (y % m_k == m_k - 1 || y == m_h - 1)) flush(by, sums);
  }

  // A plain picture's band of source rows, all at hand (rows `stride` bytes apart, from
  // `first`): each block summed and averaged straight into the output, in one pass over the
  // rows with nothing kept between them. For a decoder that holds the whole band (an
  // inflated picture); the others add row by row.
  template <int C>
  void reduceBand(const uint8_t* first, size_t stride, uint32_t by) {
    const uint32_t rows = std::min(m_k, m_h - by * m_k);
    if (rows == m_k && m_k == 2) return reduceBlocks<C, 2>(first, stride, by, rows);
    if (rows == m_k && m_k == 4) return reduceBlocks<C, 4>(first, stride, by, rows);
    reduceBlocks<C, 0>(first, stride, by, rows);
  }

  template <int C>
  static void expand(const uint8_t* p, uint8_t* out) {
    out[0] = p[0];
    out[1] = C >= 3 ? p[1] : p[0];
    out[2] = C >= 3 ? p[2] : p[0];
    out[3] = C == 4 ? p[3] : C == 2 ? p[1] : 255;
  }

  void finish() {
    if (!m_interlaced) return;
    for (uint32_t by = 0; by < static_cast<uint32_t>(m_out.height); ++by)
      flush(by, &m_sums[static_cast<size_t>(by) * m_out.width * 4]);
  }

 private:
  // reduceBand for blocks K wide and K high (0: m_k wide, `rows` high).
  template <int C, int K>
  void reduceBlocks(const uint8_t* first, size_t stride, uint32_t by, uint32_t rows) {
    const uint32_t k = K ? K : m_k, high = K ? K : rows;
    uint8_t* out = &m_out.rgba[static_cast<size_t>(by) * m_out.width * 4];
    const uint32_t whole = m_w / k, full = high * k;
    const bool halving = std::has_single_bit(full);
    const int shift = std::countr_zero(full);
    const Reciprocal byFull(full);
    // The sums of the block `wide` columns wide from `p`.
    auto blockSums = [&](const uint8_t* p, uint32_t wide, uint32_t* sum) {
      for (uint32_t j = 0; j < high; ++j, p += stride)
        for (uint32_t i = 0; i < wide; ++i)
          for (int c = 0; c < C; ++c) sum[c] += p[i * C + c];
    };
    for (uint32_t bx = 0; bx < whole; ++bx, out += 4) {
      uint32_t sum[4] = {0, 0, 0, 0};
      blockSums(first + static_cast<size_t>(bx) * k * C, k, sum);
      uint8_t avg[4];
      for (int c = 0; c < C; ++c)
        avg[c] =
            static_cast<uint8_t>(halving ? (sum[c] + full / 2) >> shift : byFull.rounded(sum[c]));
      store<C>(avg, out);
    }
    if (whole * k == m_w) return;
    // A narrower last block.
    const uint32_t wide = m_w - whole * k, count = high * wide;
    uint32_t sum[4] = {0, 0, 0, 0};
    blockSums(first + static_cast<size_t>(whole) * k * C, wide, sum);
    uint8_t avg[4];
    for (int c = 0; c < C; ++c) avg[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    store<C>(avg, out);
  }

  // A block's averages of C channels as RGBA.
  template <int C>
  static void store(const uint8_t* avg, uint8_t* out) {
    out[0] = avg[0];
    out[1] = C >= 3 ? avg[1] : avg[0];
    out[2] = C >= 3 ? avg[2] : avg[0];
    out[3] = C == 4 ? avg[3] : C == 2 ? avg[1] : 255;
  }

  template <int C, class T>
  void addToBand(std::vector<T>& columns, const uint8_t* row, uint32_t y, uint32_t* sums) {
    const size_t n = size_t{m_w} * C;
    if (columns.size() != n) columns.assign(n, 0);
    T* col = columns.data();
    for (size_t i = 0; i < n; ++i) col[i] = static_cast<T>(col[i] + row[i]);
    if (y % m_k != m_k - 1 && y != m_h - 1) return;
    uint32_t by = y / m_k;
    addBlocks<C>(col, sums, std::min(m_k, m_h - by * m_k));
    std::fill(columns.begin(), columns.end(), T{0});
    flush(by, sums);
  }

  // Adds the k-wide blocks of a row of C-channel values into the blocks' RGBA sums: the
  // bytes of one row, or a band's column sums over `rows` rows.
  template <int C, class T>
  void addBlocks(const T* p, uint32_t* sums, uint32_t rows) const {
    for (uint32_t x = 0; x < m_w; x += m_k, sums += 4) {
      uint32_t n = std::min(m_k, m_w - x);
      uint32_t r = 0, g = 0, b = 0, a = 0;
      for (uint32_t i = 0; i < n; ++i, p += C) {
        r += p[0];
        if constexpr (C >= 3) g += p[1], b += p[2];
        if constexpr (C == 4) a += p[3];
        if constexpr (C == 2) a += p[1];
      }
      if constexpr (C < 3) g = b = r;
      if constexpr (C == 1 || C == 3) a = 255 * n * rows;
      sums[0] += r, sums[1] += g, sums[2] += b, sums[3] += a;
    }
  }

  void flush(uint32_t by, uint32_t* sums) {
    uint32_t rows = std::min(m_k, m_h - by * m_k);
    uint8_t* out = &m_out.rgba[static_cast<size_t>(by) * m_out.width * 4];
    // A block of k whole columns holds rows x k pixels: its averages are multiplied out by
    // the reciprocal rather than divided (a division per channel would cost as much as the
    // rest of the reduction). Only a narrower last block divides.
    const uint32_t outW = static_cast<uint32_t>(m_out.width);
    const uint32_t whole = m_w / m_k;  // blocks of k columns; the last may be narrower
    const uint32_t full = rows * m_k;
    if (std::has_single_bit(full)) {
      // The usual halvings of a power-of-two picture: a shift, which the compiler widens.
      const int shift = std::countr_zero(full);
      for (uint32_t i = 0; i < whole * 4; ++i)
        out[i] = static_cast<uint8_t>((sums[i] + full / 2) >> shift);
    } else {
      const Reciprocal byFull(full);
      for (uint32_t i = 0; i < whole * 4; ++i)
        out[i] = static_cast<uint8_t>(byFull.rounded(sums[i]));
    }
    std::fill(sums, sums + whole * 4, 0u);
    for (uint32_t bx = whole; bx < outW; ++bx) {
      uint32_t count = rows * (m_w - bx * m_k);
      for (int c = 0; c < 4; ++c) {
        uint32_t& s = sums[bx * 4 + c];
        out[bx * 4 + c] = static_cast<uint8_t>((s + count / 2) / count);
        s = 0;
      }
    }
  }

  uint32_t m_w, m_h, m_k;
  bool m_interlaced;
  engine::Bitmap& m_out;
  std::vector<uint32_t> m_sums;
  // A plain picture's band, added up column by column: 16 bits a column where they fit.
  std::vector<uint16_t> m_narrowColumns;
  std::vector<uint32_t> m_columns;
};

}  // namespace peekshot::os
