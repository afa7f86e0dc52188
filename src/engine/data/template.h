#pragma once

#include <memory>
#include <string>

#include "engine/core/field_traits.h"

namespace peekshot::engine {

struct TemplateData;

// A template object tree, as a field value: "template:NAME" in scene data.
struct TemplateRef {
  std::string name;
  std::shared_ptr<const TemplateData> data;
  explicit operator bool() const { return data != nullptr; }
};

template <>
struct FieldTraits<TemplateRef> {
  static void read(TemplateRef& out, const Json& j, LoadContext& ctx);
  static Json write(const TemplateRef& t) {
    if (!t) return nullptr;
    return "template:" + t.name;
  }
};

}  // namespace peekshot::engine

namespace peekshot::engine {

class Engine;
class Object;
class Scene;

// Builds a new object tree from a template with the template's field values, in `scene`,
// under `parent` if given, and runs its creation hooks.
Object& instantiateTemplate(Engine& engine, const TemplateData& data, Scene* scene, Object* parent);
// A copy of a template as a new object tree, at the origin, in the scene of `parent` and
// under it if given (else in the active scene). An empty reference gives an empty object.
Object& instantiate(Engine& engine, const TemplateRef& templ, Object* parent = nullptr);

}  // namespace peekshot::engine
