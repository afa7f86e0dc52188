#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace peekshot::engine {

class BoxCollider2D;
class Engine;
class Object;

// Trigger contacts between box colliders. Each step finds the pairs that overlap and
// sends onTriggerEnter2D, once per overlap start, to every component of both objects.
//
// The broadphase is a uniform grid sized to the boxes of the step: each box is entered
// in the cells it covers, entries are bucketed by a counting sort (linear, no hashing
// container), and a pair is tested only where the boxes share a cell and reported only in
// the cell holding the low corner of their overlap, so it is found once. Boxes far larger
// than the cell are tested against every box instead of filling the grid. The pairs that
// overlapped after the last step are kept as a sorted list of pair keys, so an overlap
// start is a merge of two sorted lists. Every buffer is kept between steps.
class Physics {
 public:
  explicit Physics(Engine& engine) : m_engine(engine) {}

  // The contact step. Each pair is re-checked as it is dispatched, so a box switched off
  // by one contact takes part in no further pair of the same step. Pairs are dispatched
  // ordered by the boxes' registration: the box registered first is the first side.
  void step();
  // Contacts between these two boxes are ignored from now on (or again reported). The
  // pairing lasts while both boxes exist, across being switched off and on; it goes with
  // either box.
  void ignoreCollision(const BoxCollider2D& a, const BoxCollider2D& b, bool ignore = true);
  bool isIgnored(const BoxCollider2D& a, const BoxCollider2D& b) const;

  size_t colliderCount() const { return m_colliders.size(); }
  uint64_t pairTests() const { return m_pairTests; }
  // Pairs set by ignoreCollision whose boxes both still exist.
  size_t ignoredPairCount() const { return m_ignoredPairs; }
  // Pairs overlapping after the last step.
  size_t touchingCount() const { return m_touching.size(); }

 private:
  friend class BoxCollider2D;
  struct Box {
    BoxCollider2D* collider;
    const Object* object;
    float minX, maxX, minY, maxY;
    int32_t cellX0 = 0, cellX1 = 0, cellY0 = 0, cellY1 = 0;
  };
  struct Entry {
    uint32_t box;
    int32_t cellX, cellY;
  };
  struct Pair {
    uint64_t key;
    BoxCollider2D* first;  // the box registered first
    BoxCollider2D* second;
  };

  void add(BoxCollider2D& c);
  void remove(BoxCollider2D& c);
  // A box is being destroyed: its ignored pairs go with it.
  void forget(BoxCollider2D& c);
  void gatherBoxes();
  void findPairs();
  void consider(const Box& a, const Box& b);
  static uint64_t key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
  }

  Engine& m_engine;
  std::vector<BoxCollider2D*> m_colliders;  // registered (live) boxes
  std::vector<uint64_t> m_touching;         // pair keys overlapping after the last step, sorted
  size_t m_ignoredPairs = 0;
  uint32_t m_nextId = 1;
  uint64_t m_pairTests = 0;

  // Working buffers of one step, kept to spare the allocations.
  std::vector<Box> m_boxes;
  std::vector<float> m_sizes;
  std::vector<uint32_t> m_large;  // boxes tested against all others
  std::vector<Entry> m_entries;
  std::vector<Entry> m_sorted;
  std::vector<uint32_t> m_bucketStart;
  std::vector<Pair> m_pairs;
  std::vector<uint64_t> m_nextTouching;
  std::vector<Pair> m_entered;
};

}  // namespace peekshot::engine
