#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/field_traits.h"

namespace peekshot::engine {

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> read;
  std::function<Json(const Component&)> write;  // empty: read from scene data, never traced
};

// A method that scene data may bind a button to, with an optional int argument.
struct MethodInfo {
  std::string name;
  bool takesArgument = false;
  std::function<void(Component&, int)> call;
};

// A registered component class: its name in scene files and traces, a factory, and the
// one table of its fields and button-callable methods.
struct ComponentType {
  std::string name;
  std::type_index cls = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  const FieldInfo* findField(std::string_view n) const {
    for (auto& f : fields)
      if (f.name == n) return &f;
    return nullptr;
  }
  const MethodInfo* findMethod(std::string_view n) const {
    for (auto& m : methods)
      if (m.name == n) return &m;
    return nullptr;
  }
  // Every field as a JSON object, in declaration order of the table.
  Json writeFields(const Component& c) const {
    Json out = Json::object();
    for (auto& f : fields)
      if (f.write) out[f.name] = f.write(c);
    return out;
  }
};

// The table a component class fills in once, in its static `describe`:
//   static void describe(Describe<ObstacleScript>& d) { d.field("SPEED_X",
//   &ObstacleScript::SPEED_X); }
template <class T>
class Describe {
 public:
  explicit Describe(ComponentType& type) : m_type(type) {}

  // `member` may belong to a base class of T (a graphic's raycast flag, say).
  template <class F, class B>
  requires std::is_base_of_v<B, T> Describe& field(std::string name, F B::*member) {
    m_type.fields.push_back({std::move(name),
                             [member](Component& c, const Json& j, LoadContext& ctx) {
                               FieldTraits<F>::read(static_cast<T&>(c).*member, j, ctx);
                             },
                             [member](const Component& c) {
                               return FieldTraits<F>::write(static_cast<const T&>(c).*member);
                             }});
    return *this;
  }
  // A field that scene data sets and traces leave out: wiring that never changes while
  // the game runs (a button's focus neighbours), so traces stay as they were without it.
  template <class F, class B>
  requires std::is_base_of_v<B, T> Describe& setting(std::string name, F B::*member) {
    m_type.fields.push_back({std::move(name),
                             [member](Component& c, const Json& j, LoadContext& ctx) {
                               FieldTraits<F>::read(static_cast<T&>(c).*member, j, ctx);
                             },
                             nullptr});
    return *this;
  }
  // A field read and written through accessors, for engine components that keep state
  // private (a text's content, a collider's size).
  template <class F, class Get, class Set>
  Describe& property(std::string name, Get get, Set set) {
    m_type.fields.push_back({std::move(name),
                             [get, set](Component& c, const Json& j, LoadContext& ctx) {
                               F v = (static_cast<T&>(c).*get)();
                               FieldTraits<F>::read(v, j, ctx);
                               (static_cast<T&>(c).*set)(v);
                             },
                             [get](const Component& c) {
                               return FieldTraits<F>::write((static_cast<const T&>(c).*get)());
                             }});
    return *this;
  }
  Describe& method(std::string name, void (T::*m)()) {
    m_type.methods.push_back(
        {std::move(name), false, [m](Component& c, int) { (static_cast<T&>(c).*m)(); }});
    return *this;
  }
  Describe& method(std::string name, void (T::*m)(int)) {
    m_type.methods.push_back(
        {std::move(name), true, [m](Component& c, int a) { (static_cast<T&>(c).*m)(a); }});
    return *this;
  }

 private:
  ComponentType& m_type;
};

}  // namespace peekshot::engine
