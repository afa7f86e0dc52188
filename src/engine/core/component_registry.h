/*
 * Keeps a record for each registered component class, owned by the name map and also reachable by
 * class. A component made by a record's factory carries a pointer back to that record, so its
 * field table can be found from the instance.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "engine/core/component_type.h"

namespace peekshot::engine {

// Maps a component's type name to its factory and field table. Each subsystem registers
// its components in one visible place.
class ComponentRegistry {
 public:
  template <class T>
  ComponentType& add(std::string name) {
    auto type = std::make_unique<ComponentType>();
    type->name = std::move(name);
    type->cls = typeid(T);
    // Taken before ownership moves into m_byName; the record itself stays where it is on the heap,
    // so the factory can hold this pointer.
    ComponentType* raw = type.get();
    type->create = [raw] {
      std::unique_ptr<Component> c = std::make_unique<T>();
      setType(*c, raw);
      return c;
    };
    // A class without a static describe is still registered, with empty field and method tables.
    if constexpr (requires(Describe<T> & d) { T::describe(d); }) {
      Describe<T> d(*type);
      T::describe(d);
    }
    m_byClass[raw->cls] = raw;
    m_byName[raw->name] = std::move(type);
    return *raw;
  }

  const ComponentType* find(std::string_view name) const {
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? nullptr : it->second.get();
  }
  const ComponentType* find(std::type_index cls) const {
    auto it = m_byClass.find(cls);
    return it == m_byClass.end() ? nullptr : it->second;
  }
  template <class T>
  const ComponentType* find() const {
    return find(std::type_index(typeid(T)));
  }

 private:
  static void setType(Component& c, const ComponentType* t) { c.m_type = t; }
  std::map<std::string, std::unique_ptr<ComponentType>> m_byName;
  std::unordered_map<std::type_index, const ComponentType*> m_byClass;
};

}  // namespace peekshot::engine
