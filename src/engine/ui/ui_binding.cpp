/*
 * Resolves "@OBJECT.Type.Method" texts to component methods and writes them back. Reading checks
 * the shape of the JSON at once but looks up the object, component and method in a deferred step,
 * so a binding is not ready to invoke until that step has run. Saving needs only the text and the
 * argument, never the resolved pointers.
 */
#include "engine/ui/ui_binding.h"

#include "engine/core/object.h"

namespace peekshot::engine {

UiBinding UiBinding::to(Component& target, const std::string& method, std::optional<int> arg) {
  UiBinding b;
  const ComponentType* type = target.type();
  b.call = "@" + target.object().name() + "." + (type ? type->name : "?") + "." + method;
  b.arg = arg;
  // The target is set only when the method is found, so target and method are either both filled
  // or both empty.
  if (type && (b.method = type->findMethod(method))) b.target.reset(&target);
  return b;
}

void UiBinding::invoke() const {
  if (Component* c = target.get(); c && method) method->call(*c, arg.value_or(0));
}

void FieldTraits<UiBinding>::read(UiBinding& out, const Json& j, LoadContext& ctx) {
  constexpr const char* kShape =
      "expected \"@OBJECT.Type.Method\" or {\"call\": \"@OBJECT.Type.Method\", \"arg\": N}";
  out = {};
  const Json* call = &j;
  if (j.is_object()) {
    auto c = j.find("call");
    if (c == j.end()) ctx.fail(kShape);
    call = &*c;
    if (auto a = j.find("arg"); a != j.end()) {
      int v = 0;
      FieldTraits<int>::read(v, *a, ctx);
      out.arg = v;
    }
  }
  if (!call->is_string()) ctx.fail(kShape);
  out.call = call->get<std::string>();
  // The method follows the last dot; what is left is an "@NAME.Type" reference.
  auto dot = out.call.rfind('.');
  std::string name, type;
  // Split at the last dot, "@Door.Lock.Open" gives the reference "@Door.Lock" and the method
  // "Open"; a trailing dot leaves no method name and is refused.
  if (dot == std::string::npos || dot + 1 >= out.call.size() ||
      !detail::parseObjectRef(out.call.substr(0, dot), name, type) || type.empty())
    ctx.fail(kShape + std::string(", got \"") + out.call + "\"");
  std::string method = out.call.substr(dot + 1);
  bool hasArg = out.arg.has_value();
  // The strings are copied because they are locals, while `out` and `ctx` are held by reference
  // and must stay in place until the deferred step runs.
  ctx.defer([&out, &ctx, name, type, method, hasArg] {
    Object* o = ctx.findObject(name);
    if (!o) ctx.fail("no object named \"" + name + "\" for \"" + out.call + "\"");
    Component* c = detail::findComponentByTypeName(*o, type);
    if (!c) ctx.fail("object \"" + name + "\" has no component " + type);
    const MethodInfo* m = c->type()->findMethod(method);
    if (!m) ctx.fail(type + " has no method \"" + method + "\" that a UI event can call");
    if (hasArg && !m->takesArgument) ctx.fail(type + "." + method + " takes no argument");
    out.target.reset(c);
    out.method = m;
  });
}

Json FieldTraits<UiBinding>::write(const UiBinding& b) {
  if (!b.arg) return b.call;
  return Json{{"call", b.call}, {"arg", *b.arg}};
}

}  // namespace peekshot::engine
