#pragma once

#include <optional>
#include <string>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"

namespace peekshot::engine {

// A UI event's call of a component method named in scene data: "@OBJECT.Type.Method",
// or {"call": "@OBJECT.Type.Method", "arg": 2} for a method that takes an int.
struct UiBinding {
  std::string call;
  std::optional<int> arg;
  Ref<Component> target;
  const MethodInfo* method = nullptr;

  // A binding made in code to a registered method of `target`; empty (and false from
  // `valid`) when the component's type has no such method.
  static UiBinding to(Component& target, const std::string& method, std::optional<int> arg = {});
  bool valid() const { return target && method; }
  // Calls the method (an int method gets `arg`, 0 when none); nothing when the target
  // is gone.
  void invoke() const;
};

template <>
struct FieldTraits<UiBinding> {
  static void read(UiBinding& out, const Json& j, LoadContext& ctx);
  static Json write(const UiBinding& b);
};

}  // namespace peekshot::engine
