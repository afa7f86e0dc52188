#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/vec.h"

namespace peekshot::engine {

// The part of an output that changed between two frames, gathered on a grid of square
// cells and handed back as a few rectangles that cover every cell touched, each cell once.
class Damage {
 public:
  static constexpr int kCell = 16;

  // An output of this size, nothing changed yet.
  Damage(int width, int height);
  // Marks a rectangle (output pixels, top-down); the part off the output is dropped.
  void add(IntRect r);
  bool empty() const { return m_cells == 0; }
  // The share of the output that the marked cells cover, 0 to 1.
  double share() const;
  // Rectangles covering the marked cells, clipped to the output: runs of cells along a row,
  // joined with the same run of the rows below.
  std::vector<IntRect> rects() const;

 private:
  int m_width, m_height;
  int m_columns, m_rows;
  std::vector<uint8_t> m_marked;  // by row, then column
  int m_cells = 0;
};

// The pixels a quad or a rectangle may touch, rounded out with a pixel of margin for
// filtering and rounding.
IntRect quadBounds(Vec2 topLeft, Vec2 topRight, Vec2 bottomLeft);
IntRect rectBounds(Rect r);
bool intersects(IntRect a, IntRect b);
IntRect intersection(IntRect a, IntRect b);

}  // namespace peekshot::engine
