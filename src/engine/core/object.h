#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/vec.h"

namespace peekshot::engine {

class Engine;
class Scene;
using ObjectId = uint64_t;

// A scene object: a name, a tag, an active flag, a place in a hierarchy, a transform and
// its components. Objects are created and owned by the Engine; removal is deferred to the
// end of the frame (`destroy`).
class Object {
 public:
  Object(Engine& engine, ObjectId id, std::string name);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return m_id; }
  const std::string& name() const { return m_name; }
  void setName(std::string name) { m_name = std::move(name); }
  const std::string& tag() const { return m_tag; }
  void setTag(std::string tag) { m_tag = std::move(tag); }
  bool compareTag(std::string_view tag) const { return m_tag == tag; }

  bool activeSelf() const { return m_active; }
  bool activeInHierarchy() const;
  // Shows or hides the object and its subtree: components whose effective state changes
  // get onEnable/onDisable (and awake, the first time).
  void setActive(bool active);

  Vec3 localPosition() const { return m_position; }
  void setLocalPosition(Vec3 p) { m_position = p; }
  Vec3 localScale() const { return m_scale; }
  void setLocalScale(Vec3 s) { m_scale = s; }
  // Euler angles in degrees; 2D rendering and contacts use the z angle.
  Vec3 localEuler() const { return m_euler; }
  void setLocalEuler(Vec3 e) { m_euler = e; }
  void rotate(Vec3 deltaEuler) { m_euler = m_euler + deltaEuler; }

  Affine2 localMatrix() const;
  Affine2 worldMatrix() const;
  Vec3 worldPosition() const;
  Vec2 worldScale() const;

  Object* parent() const { return m_parent; }
  const std::vector<Object*>& children() const { return m_children; }
  // Moves the object under `parent` (null: to the root of its scene). With
  // `keepWorldPlacement` the local transform is recomputed so that it stays where it was.
  void setParent(Object* parent, bool keepWorldPlacement = true);
  Object* findChild(std::string_view name) const;

  Scene* scene() const { return m_scene; }
  Engine& engine() const { return *m_engine; }

  template <class T>
  T* get() const {
    for (auto& c : m_components) {
      const Component& component = *c;
      if (typeid(component) == typeid(T)) return static_cast<T*>(c.get());
    }
    return nullptr;
  }
  template <class T>
  T* getInChildren() const {
    if (T* c = get<T>()) return c;
    for (Object* child : m_children)
      if (T* c = child->getInChildren<T>()) return c;
    return nullptr;
  }
  // Adds a component. Its awake/onEnable run at once if the object is active.
  template <class T, class... Args>
  T& add(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    addComponent(std::move(c));
    return ref;
  }
  Component& addComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

  // Removes the object and its subtree at the end of the frame; the rest of the frame
  // still runs with it.
  void destroy();
  bool pendingDestroy() const { return m_pendingDestroy; }

  // Expires when the object is really removed; Ref<T> watches it.
  std::weak_ptr<const void> lifeToken() const { return m_life; }

 private:
  friend class Engine;
  friend class Component;
  void refreshLive(bool parentActive);

  Engine* m_engine;
  ObjectId m_id;
  std::string m_name;
  std::string m_tag = "Untagged";
  bool m_active = true;
  bool m_pendingDestroy = false;
  bool m_initialised = false;  // the engine has run its creation hooks
  Vec3 m_position{};
  Vec3 m_scale{1, 1, 1};
  Vec3 m_euler{};
  Object* m_parent = nullptr;
  std::vector<Object*> m_children;
  Scene* m_scene = nullptr;
  std::vector<std::unique_ptr<Component>> m_components;
  std::shared_ptr<const int> m_life = std::make_shared<const int>(0);
};

}  // namespace peekshot::engine
