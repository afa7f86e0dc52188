#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/box_collider_2d.h"

namespace peekshot::engine {

namespace {

// Cell coordinates are clamped to this range so that far-flung boxes cannot overflow
// them; boxes beyond it share the edge cells, which costs time but never a contact.
constexpr double kMaxCell = double{1 << 20};
// A box covering more cells than this is tested against every box instead.
constexpr int64_t kMaxCellsPerBox = 16;

uint32_t cellHash(int32_t x, int32_t y) {
  return static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u;
}

bool overlaps(float aMinX, float aMaxX, float aMinY, float aMaxY, float bMinX, float bMaxX,
              float bMinY, float bMaxY) {
  // Boxes that only share an edge do not touch.
  return aMinX < bMaxX && bMinX < aMaxX && aMinY < bMaxY && bMinY < aMaxY;
}

}  // namespace

void Physics::add(BoxCollider2D& c) {
  if (c.m_registered) return;
  if (c.m_id == 0) c.m_id = m_nextId++;
  c.m_registered = true;
  c.m_index = m_colliders.size();
  m_colliders.push_back(&c);
}

void Physics::remove(BoxCollider2D& c) {
  if (!c.m_registered) return;
  c.m_registered = false;
  // Order in the registry carries no meaning (dispatch is ordered by id): swap out.
  BoxCollider2D* last = m_colliders.back();
  m_colliders[c.m_index] = last;
  last->m_index = c.m_index;
  m_colliders.pop_back();
  // A box that goes away ends its overlaps: switched on again, it reports them anew.
  std::erase_if(m_touching, [id = c.m_id](uint64_t k) {
    return static_cast<uint32_t>(k >> 32) == id || static_cast<uint32_t>(k) == id;
  });
}

void Physics::forget(BoxCollider2D& c) {
  for (BoxCollider2D* other : c.m_ignored) std::erase(other->m_ignored, &c);
  m_ignoredPairs -= c.m_ignored.size();
  c.m_ignored.clear();
}

void Physics::ignoreCollision(const BoxCollider2D& a, const BoxCollider2D& b, bool ignore) {
  if (&a == &b) return;
  // The pairing is kept on the boxes themselves, so that it ends with either of them.
  auto& ma = const_cast<BoxCollider2D&>(a);
  auto& mb = const_cast<BoxCollider2D&>(b);
  bool known = isIgnored(a, b);
  if (ignore && !known) {
    ma.m_ignored.push_back(&mb);
    mb.m_ignored.push_back(&ma);
    ma.m_physics = mb.m_physics = this;
    ++m_ignoredPairs;
  } else if (!ignore && known) {
    std::erase(ma.m_ignored, &mb);
    std::erase(mb.m_ignored, &ma);
    --m_ignoredPairs;
  }
}

bool Physics::isIgnored(const BoxCollider2D& a, const BoxCollider2D& b) const {
  // The shorter list is searched: a player's box may be paired with every live bullet.
  const BoxCollider2D& shorter = a.m_ignored.size() <= b.m_ignored.size() ? a : b;
  const BoxCollider2D* other = &shorter == &a ? &b : &a;
  return std::find(shorter.m_ignored.begin(), shorter.m_ignored.end(), other) !=
         shorter.m_ignored.end();
}

void Physics::gatherBoxes() {
  m_boxes.clear();
  m_sizes.clear();
  for (BoxCollider2D* c : m_colliders) {
    Vec2 centre, half;
    c->worldBox(centre, half);
    Box b{c,
          &c->object(),
          centre.x - half.x,
          centre.x + half.x,
          centre.y - half.y,
          centre.y + half.y};
    // A box placed at infinity or NaN touches nothing.
    if (!std::isfinite(b.minX) || !std::isfinite(b.maxX) || !std::isfinite(b.minY) ||
        !std::isfinite(b.maxY))
      continue;
    m_sizes.push_back(std::max(b.maxX - b.minX, b.maxY - b.minY));
    m_boxes.push_back(b);
  }
  if (m_boxes.empty()) return;
  // Cells of twice the median box size: a typical box covers one to four cells and a cell
  // holds a handful of boxes when they are spread out. The median, unlike the mean, is not
  // swayed by a few huge boxes (those are tested against every box instead).
  auto middle = m_sizes.begin() + static_cast<std::ptrdiff_t>(m_sizes.size() / 2);
  std::nth_element(m_sizes.begin(), middle, m_sizes.end());
  double cell = 2 * static_cast<double>(*middle);
  if (!(cell > 0) || !std::isfinite(cell)) cell = 1;
  // Cells count from the world origin, so a far-flung box in any direction clamps only
  // its own cells and leaves everyone else's alone.
  auto cellOf = [inv = 1 / cell](float v) {
    double t = std::clamp(std::floor(static_cast<double>(v) * inv), -kMaxCell, kMaxCell);
    return static_cast<int32_t>(t);
  };
  for (Box& b : m_boxes) {
    b.cellX0 = cellOf(b.minX);
    b.cellX1 = cellOf(b.maxX);
    b.cellY0 = cellOf(b.minY);
    b.cellY1 = cellOf(b.maxY);
  }
}

void Physics::consider(const Box& a, const Box& b) {
  if (a.object == b.object) return;
  if (!a.collider->m_ignored.empty() && !b.collider->m_ignored.empty() &&
      isIgnored(*a.collider, *b.collider))
    return;
  BoxCollider2D* first = a.collider;
  BoxCollider2D* second = b.collider;
  if (second->m_id < first->m_id) std::swap(first, second);
  m_pairs.push_back({key(first->m_id, second->m_id), first, second});
}

void Physics::findPairs() {
  m_pairs.clear();
  m_entries.clear();
  m_large.clear();
  for (uint32_t i = 0; i < m_boxes.size(); ++i) {
    const Box& b = m_boxes[i];
    int64_t cells = (int64_t{b.cellX1} - b.cellX0 + 1) * (int64_t{b.cellY1} - b.cellY0 + 1);
    if (cells > kMaxCellsPerBox) {
      m_large.push_back(i);
      continue;
    }
    for (int32_t y = b.cellY0; y <= b.cellY1; ++y)
      for (int32_t x = b.cellX0; x <= b.cellX1; ++x) m_entries.push_back({i, x, y});
  }

  // Counting sort of the entries into buckets of cells, a power of two at least as many
  // as there are entries.
  size_t buckets = 1;
  while (buckets < m_entries.size()) buckets <<= 1;
  uint32_t mask = static_cast<uint32_t>(buckets - 1);
  m_bucketStart.assign(buckets + 1, 0);
  for (const Entry& e : m_entries) ++m_bucketStart[(cellHash(e.cellX, e.cellY) & mask) + 1];
  for (size_t i = 1; i <= buckets; ++i) m_bucketStart[i] += m_bucketStart[i - 1];
  m_sorted.resize(m_entries.size());
  // m_bucketStart[k] walks from bucket k's start to its end as the bucket fills, so that
  // afterwards it holds where bucket k ends; the first bucket begins at 0.
  for (const Entry& e : m_entries) m_sorted[m_bucketStart[cellHash(e.cellX, e.cellY) & mask]++] = e;
  size_t begin = 0;
  for (size_t k = 0; k < buckets; ++k) {
    size_t end = m_bucketStart[k];
    for (size_t i = begin; i < end; ++i) {
      const Entry& ei = m_sorted[i];
      for (size_t j = i + 1; j < end; ++j) {
        const Entry& ej = m_sorted[j];
        // Different cells may share a bucket, and a box may sit twice in one.
        if (ej.cellX != ei.cellX || ej.cellY != ei.cellY || ej.box == ei.box) continue;
        const Box& a = m_boxes[ei.box];
        const Box& b = m_boxes[ej.box];
        ++m_pairTests;
        if (!overlaps(a.minX, a.maxX, a.minY, a.maxY, b.minX, b.maxX, b.minY, b.maxY)) continue;
        // Boxes overlapping in several cells meet in each; the cell of the overlap's low
        // corner is the one place the pair counts.
        if (std::max(a.cellX0, b.cellX0) != ei.cellX || std::max(a.cellY0, b.cellY0) != ei.cellY)
          continue;
        consider(a, b);
      }
    }
    begin = end;
  }

  for (size_t n = 0; n < m_large.size(); ++n) {
    const Box& a = m_boxes[m_large[n]];
    for (uint32_t j = 0; j < m_boxes.size(); ++j) {
      // Two large boxes meet once: when the later one is the partner of the earlier.
      if (j == m_large[n]) continue;
      const Box& b = m_boxes[j];
      int64_t cells = (int64_t{b.cellX1} - b.cellX0 + 1) * (int64_t{b.cellY1} - b.cellY0 + 1);
      if (cells > kMaxCellsPerBox && j < m_large[n]) continue;
      ++m_pairTests;
      if (overlaps(a.minX, a.maxX, a.minY, a.maxY, b.minX, b.maxX, b.minY, b.maxY)) consider(a, b);
    }
  }
}

void Physics::step() {
  gatherBoxes();
  findPairs();
  // Sorted by key is sorted by first id, then second id: the order contacts are sent in.
  std::sort(m_pairs.begin(), m_pairs.end(),
            [](const Pair& x, const Pair& y) { return x.key < y.key; });

  m_entered.clear();
  m_nextTouching.clear();
  auto old = m_touching.begin();
  for (const Pair& p : m_pairs) {
    while (old != m_touching.end() && *old < p.key) ++old;
    if (old == m_touching.end() || *old != p.key) m_entered.push_back(p);
    m_nextTouching.push_back(p.key);
  }
  m_touching.swap(m_nextTouching);

  // Objects are freed only at the removal step, so the boxes stay valid here; a box that
  // a contact switched off has left the registry and takes part in no further pair.
  for (const Pair& p : m_entered) {
    if (!p.first->m_registered || !p.second->m_registered) continue;
    Object& oa = p.first->object();
    Object& ob = p.second->object();
    for (size_t i = 0; i < oa.components().size(); ++i) oa.components()[i]->onTriggerEnter2D(ob);
    for (size_t i = 0; i < ob.components().size(); ++i) ob.components()[i]->onTriggerEnter2D(oa);
  }
}

}  // namespace peekshot::engine
