#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace peekshot::platform {

class BoxCollider2D;
class Engine;

// Trigger contacts between box colliders. Each step finds the pairs that overlap and
// sends onTriggerEnter2D, once per overlap start, to every component of both objects.
class Physics {
 public:
  explicit Physics(Engine& engine) : m_engine(engine) {}

  // The contact step. Each pair is re-checked as it is dispatched, so a box switched off
  // by one contact takes part in no further pair of the same step.
  void step();
  // Contacts between these two boxes are ignored from now on (or again reported).
  void ignoreCollision(const BoxCollider2D& a, const BoxCollider2D& b, bool ignore = true);
  bool isIgnored(const BoxCollider2D& a, const BoxCollider2D& b) const;

  size_t colliderCount() const { return m_colliders.size(); }
  uint64_t pairTests() const { return m_pairTests; }

 private:
  friend class BoxCollider2D;
  void add(BoxCollider2D& c);
  void remove(BoxCollider2D& c);
  static uint64_t key(uint32_t a, uint32_t b) {
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
  }

  Engine& m_engine;
  std::vector<BoxCollider2D*> m_colliders;  // registered (live) boxes, in registration order
  std::unordered_set<uint64_t> m_touching;  // pairs overlapping after the last step
  std::unordered_set<uint64_t> m_ignored;
  uint32_t m_nextId = 1;
  uint64_t m_pairTests = 0;
};

}  // namespace peekshot::platform
