/*
 * Keeps an object's place in the hierarchy, derives its world transform and drives its components'
 * hooks. World values are not cached: each query walks the m_parent chain. Changes to activity,
 * parent or components lead to refreshLive, which compares the effective state with each
 * component's m_live and passes down the subtree. Before m_initialised is set, such changes are
 * only stored. Destruction just marks the subtree and notifies the engine.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/euler.h"

namespace peekshot::engine {

Object::Object(Engine& engine, ObjectId id, std::string name)
    : m_engine(&engine), m_id(id), m_name(std::move(name)) {}

Object::~Object() = default;

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->m_parent)
    if (!o->m_active) return false;
  return true;
}

void Object::setActive(bool active) {
  if (m_active == active) return;
  m_active = active;
  if (m_initialised) refreshLive(m_parent ? m_parent->activeInHierarchy() : true);
}

// Brings every component of the subtree in line with its effective state: awake the first
// time it is live, onEnable when it becomes live, onDisable when it stops being live.
void Object::refreshLive(bool parentActive) {
  bool active = parentActive && m_active;
  // Components may add components; walk by index.
  for (size_t i = 0; i < m_components.size(); ++i) {
    // The raw pointer survives a hook adding components: the vector may move its unique_ptrs, but
    // not what they own.
    Component* c = m_components[i].get();
    bool live = active && c->m_enabled && !m_pendingDestroy;
    // awake needs only an active object, so a disabled component gets it too. Setting the flag
    // first stops a nested refresh from calling it twice.
    if (active && !c->m_awoken) {
      c->m_awoken = true;
      c->awake();
      // awake may have changed m_enabled or m_pendingDestroy, so both are read again before
      // onEnable is decided.
      live = active && c->m_enabled && !m_pendingDestroy;
    }
    if (live && !c->m_live) {
      c->m_live = true;
      c->onEnable();
    } else if (!live && c->m_live) {
      c->m_live = false;
      c->onDisable();
    }
  }
  // Iterates over a copy because a hook may reparent or add children and change m_children.
  auto children = m_children;
  for (Object* child : children) child->refreshLive(active);
}

Affine2 Object::localMatrix() const {
  return trsEuler({m_position.x, m_position.y}, m_euler, {m_scale.x, m_scale.y});
}

Affine2 Object::worldMatrix() const {
  Affine2 m = localMatrix();
  // Each ancestor multiplies from the left, giving grandparent * parent * local.
  for (const Object* p = m_parent; p; p = p->m_parent) m = p->localMatrix() * m;
  return m;
}

Vec3 Object::worldPosition() const {
  Affine2 m = worldMatrix();
  float z = m_position.z;
  for (const Object* p = m_parent; p; p = p->m_parent) z += p->m_position.z;
  return {m.tx, m.ty, z};
}

Vec2 Object::worldScale() const {
  Vec2 s{m_scale.x, m_scale.y};
  for (const Object* p = m_parent; p; p = p->m_parent) s = {s.x * p->m_scale.x, s.y * p->m_scale.y};
  return s;
}

void Object::setParent(Object* parent, bool keepWorldPlacement) {
  if (parent == m_parent || parent == this) return;
  for (Object* p = parent; p; p = p->m_parent)
    if (p == this) return;  // would make a cycle
  // Taken before unlinking, since these queries follow m_parent and would otherwise see the new
  // parent.
  Affine2 world = worldMatrix();
  Vec2 worldScaleBefore = worldScale();
  float worldZ = worldPosition().z;
  bool wasActive = activeInHierarchy();
  if (m_parent) {
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  m_parent = parent;
  if (parent) {
    parent->m_children.push_back(this);
    if (parent->m_scene != m_scene) m_engine->moveToScene(*this, parent->m_scene);
  }
  if (keepWorldPlacement) {
    Affine2 parentWorld = parent ? parent->worldMatrix() : Affine2{};
    Affine2 inv;
    // If no inverse is available, the local position and scale keep their old values.
    if (parentWorld.inverse(inv)) {
      Affine2 local = inv * world;
      Vec2 ps = parent ? parent->worldScale() : Vec2{1, 1};
      float pz = parent ? parent->worldPosition().z : 0;
      m_position = {local.tx, local.ty, worldZ - pz};
      // Dividing undoes the product in worldScale: world scale 6 under a parent of scale 2 becomes
      // local 3. A zero parent scale skips this.
      if (ps.x != 0 && ps.y != 0)
        m_scale = {worldScaleBefore.x / ps.x, worldScaleBefore.y / ps.y, m_scale.z};
    }
  }
  if (m_initialised && wasActive != activeInHierarchy())
    refreshLive(parent ? parent->activeInHierarchy() : true);
}

Object* Object::findChild(std::string_view name) const {
  for (Object* c : m_children)
    if (c->m_name == name) return c;
  return nullptr;
}

Component& Object::addComponent(std::unique_ptr<Component> component) {
  Component& ref = *component;
  component->m_object = this;
  if (!component->m_type)
    component->m_type = m_engine->registry().find(std::type_index(typeid(ref)));
  // Attached before the refresh, so awake and onEnable can already find the component on its
  // object.
  m_components.push_back(std::move(component));
  if (m_initialised) refreshLive(m_parent ? m_parent->activeInHierarchy() : true);
  return ref;
}

void Object::destroy() {
  if (m_pendingDestroy) return;
  m_pendingDestroy = true;
  for (Object* child : m_children) child->destroy();
  m_engine->m_removalsPending = true;
}

}  // namespace peekshot::engine
