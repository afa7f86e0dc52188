/*
 * Collects the changed parts of an output as marks on a grid of square cells, then reads the grid
 * back as rectangles. Float shapes become padded whole-pixel bounds first, which a caller can pass
 * to add. Marks only accumulate, so each comparison of two frames needs a new object.
 */
#include "engine/render/damage.h"

#include <algorithm>
#include <cmath>

namespace peekshot::engine {

namespace {

// Far outside any output: coordinates are kept within it before they become integers.
constexpr float kLimit = 1 << 24;

// Clamping comes before the casts because converting an out-of-range float to int is undefined.
// From 2.5 to 5.2 gives pixels 1 up to 7, so a width of 6.
IntRect roundOut(float x0, float y0, float x1, float y1) {
  auto lo = [](float v) {
    return static_cast<int>(std::floor(std::clamp(v, -kLimit, kLimit))) - 1;
  };
  auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -kLimit, kLimit))) + 1; };
  if (!(x0 <= x1) || !(y0 <= y1)) return {};  // NaN corners
  int ix0 = lo(x0), iy0 = lo(y0);
  return {ix0, iy0, hi(x1) - ix0, hi(y1) - iy0};
}

}  // namespace

// The grid size is rounded up: a width of 100 gives 7 columns, the last one only 4 pixels wide.
// The initialisers rely on the members' declaration order.
Damage::Damage(int width, int height)
    : m_width(std::max(0, width)),
      m_height(std::max(0, height)),
      m_columns((m_width + kCell - 1) / kCell),
      m_rows((m_height + kCell - 1) / kCell),
      m_marked(static_cast<size_t>(m_columns) * m_rows, 0) {}

void Damage::add(IntRect r) {
  r = intersection(r, {0, 0, m_width, m_height});
  if (r.empty()) return;
  // The last pixel is inclusive, so x 10 with width 6 ends at pixel 15 and stays in column 0.
  int c0 = r.x / kCell, c1 = (r.x + r.w - 1) / kCell;
  int r0 = r.y / kCell, r1 = (r.y + r.h - 1) / kCell;
  for (int row = r0; row <= r1; ++row)
    for (int col = c0; col <= c1; ++col) {
      uint8_t& cell = m_marked[static_cast<size_t>(row) * m_columns + col];
      // Counted only on the first marking, so overlapping rectangles don't inflate share().
      m_cells += cell == 0;
      cell = 1;
    }
}

double Damage::share() const {
  return m_marked.empty() ? 0 : static_cast<double>(m_cells) / static_cast<double>(m_marked.size());
}

std::vector<IntRect> Damage::rects() const {
  struct Open {
    int c0, c1, row0;
  };
  std::vector<IntRect> out;
  std::vector<Open> open, next;
  auto close = [&](const Open& o, int rowEnd) {
    IntRect r{o.c0 * kCell, o.row0 * kCell, (o.c1 - o.c0) * kCell, (rowEnd - o.row0) * kCell};
    out.push_back(intersection(r, {0, 0, m_width, m_height}));
  };
  // One pass beyond the last row finds no runs and so closes the rectangles that reach the bottom.
  for (int row = 0; row <= m_rows; ++row) {
    next.clear();
    for (int col = 0; row < m_rows && col < m_columns;) {
      if (!m_marked[static_cast<size_t>(row) * m_columns + col]) {
        ++col;
        continue;
      }
      int start = col;
      while (col < m_columns && m_marked[static_cast<size_t>(row) * m_columns + col]) ++col;
      // The same run in the row above grows down; any other run starts a rectangle.
      auto same = std::find_if(open.begin(), open.end(),
                               [&](const Open& o) { return o.c0 == start && o.c1 == col; });
      if (same != open.end()) {
        next.push_back(*same);
        same->c1 = -1;  // taken
      } else {
        next.push_back({start, col, row});
      }
    }
    // Whatever wasn't taken ends above this row. Columns 2 and 3 marked in rows 1 and 2 close at
    // row 3 as x 32, y 16, 32 by 32.
    for (const Open& o : open)
      if (o.c1 >= 0) close(o, row);
    open.swap(next);
  }
  return out;
}

IntRect quadBounds(Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft) {
  Vec2 bottomRight = topRight + bottomLeft - topLeft;
  float x0 = std::min({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
  float x1 = std::max({topLeft.x, topRight.x, bottomLeft.x, bottomRight.x});
  float y0 = std::min({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
  float y1 = std::max({topLeft.y, topRight.y, bottomLeft.y, bottomRight.y});
  return roundOut(x0, y0, x1, y1);
}

// Min and max keep the bounds right when a negative size mirrors the rectangle.
IntRect rectBounds(Rect r) {
  return roundOut(std::min(r.x, r.x + r.w), std::min(r.y, r.y + r.h), std::max(r.x, r.x + r.w),
                  std::max(r.y, r.y + r.h));
}

bool intersects(IntRect a, IntRect b) {
  return !intersection(a, b).empty();
}

// Rectangles that merely share an edge have no pixel in common and give an empty result.
IntRect intersection(IntRect a, IntRect b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace peekshot::engine
