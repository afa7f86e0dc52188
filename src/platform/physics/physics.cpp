#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/physics/box_collider_2d.h"

namespace peekshot::platform {

void Physics::add(BoxCollider2D& c) {
  if (c.m_registered) return;
  if (c.m_id == 0) c.m_id = m_nextId++;
  c.m_registered = true;
  m_colliders.push_back(&c);
}

void Physics::remove(BoxCollider2D& c) {
  if (!c.m_registered) return;
  c.m_registered = false;
  m_colliders.erase(std::find(m_colliders.begin(), m_colliders.end(), &c));
  // A box that goes away ends its overlaps: switched on again, it reports them anew.
  std::erase_if(m_touching, [id = c.m_id](uint64_t k) {
    return static_cast<uint32_t>(k >> 32) == id || static_cast<uint32_t>(k) == id;
  });
}

void Physics::ignoreCollision(const BoxCollider2D& a, const BoxCollider2D& b, bool ignore) {
  // Ids are given at first registration; a box not yet live gets one now.
  auto& ma = const_cast<BoxCollider2D&>(a);
  auto& mb = const_cast<BoxCollider2D&>(b);
  if (ma.m_id == 0) ma.m_id = m_nextId++;
  if (mb.m_id == 0) mb.m_id = m_nextId++;
  if (ignore)
    m_ignored.insert(key(a.m_id, b.m_id));
  else
    m_ignored.erase(key(a.m_id, b.m_id));
}

bool Physics::isIgnored(const BoxCollider2D& a, const BoxCollider2D& b) const {
  return m_ignored.count(key(a.m_id, b.m_id)) != 0;
}

void Physics::step() {
  struct Entry {
    BoxCollider2D* box;
    float minX, maxX, minY, maxY;
  };
  std::vector<Entry> boxes;
  boxes.reserve(m_colliders.size());
  for (BoxCollider2D* c : m_colliders) {
    Vec2 centre, half;
    c->worldBox(centre, half);
    boxes.push_back(
        {c, centre.x - half.x, centre.x + half.x, centre.y - half.y, centre.y + half.y});
  }
  // Sweep along x: only boxes whose x spans overlap are tested further.
  std::stable_sort(boxes.begin(), boxes.end(),
                   [](const Entry& a, const Entry& b) { return a.minX < b.minX; });

  std::unordered_set<uint64_t> touching;
  std::vector<std::pair<BoxCollider2D*, BoxCollider2D*>> entered;
  for (size_t i = 0; i < boxes.size(); ++i) {
    for (size_t j = i + 1; j < boxes.size() && boxes[j].minX < boxes[i].maxX; ++j) {
      ++m_pairTests;
      const Entry& a = boxes[i];
      const Entry& b = boxes[j];
      if (a.box->object().id() == b.box->object().id()) continue;
      if (a.maxY <= b.minY || b.maxY <= a.minY) continue;
      uint64_t k = key(a.box->m_id, b.box->m_id);
      if (m_ignored.count(k)) continue;
      touching.insert(k);
      if (!m_touching.count(k)) {
        // Report in a stable order: the box registered first is the first side.
        if (b.box->m_id < a.box->m_id)
          entered.emplace_back(b.box, a.box);
        else
          entered.emplace_back(a.box, b.box);
      }
    }
  }
  std::sort(entered.begin(), entered.end(), [](auto& x, auto& y) {
    return x.first->m_id != y.first->m_id ? x.first->m_id < y.first->m_id
                                          : x.second->m_id < y.second->m_id;
  });
  m_touching = std::move(touching);

  // Objects are freed only at the removal step, so the boxes stay valid here; a box that
  // a contact switched off has left the registry and takes part in no further pair.
  for (auto& [a, b] : entered) {
    if (!a->m_registered || !b->m_registered) continue;
    Object& oa = a->object();
    Object& ob = b->object();
    for (size_t i = 0; i < oa.components().size(); ++i) oa.components()[i]->onTriggerEnter2D(ob);
    for (size_t i = 0; i < ob.components().size(); ++i) ob.components()[i]->onTriggerEnter2D(oa);
  }
}

}  // namespace peekshot::platform
