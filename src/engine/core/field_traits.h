#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/load_context.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/vec.h"

namespace peekshot::engine {

using Json = nlohmann::ordered_json;

// How a field type is read from scene data and written to the trace. Asset types
// (sprites, textures, clips, templates) specialise this next to their own definitions.
template <class T, class Enable = void>
struct FieldTraits;

template <>
struct FieldTraits<bool> {
  static void read(bool& out, const Json& j, LoadContext& ctx) {
    if (j.is_boolean())
      out = j.get<bool>();
    else if (j.is_number_integer())
      out = j.get<int64_t>() != 0;
    else
      ctx.fail("expected true or false");
  }
  static Json write(bool v) { return v; }
};

template <>
struct FieldTraits<int> {
  static void read(int& out, const Json& j, LoadContext& ctx) {
    if (j.is_number_integer()) {
      int64_t v = j.get<int64_t>();
      if (v < INT32_MIN || v > INT32_MAX) ctx.fail("integer out of range");
      out = static_cast<int>(v);
    } else if (j.is_number_float() && j.get<double>() == static_cast<int>(j.get<double>())) {
      out = static_cast<int>(j.get<double>());
    } else {
      ctx.fail("expected an integer");
    }
  }
  static Json write(int v) { return v; }
};

template <>
struct FieldTraits<float> {
  static void read(float& out, const Json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.fail("expected a number");
    out = j.get<float>();
  }
  static Json write(float v) { return v; }
};

template <>
struct FieldTraits<std::string> {
  static void read(std::string& out, const Json& j, LoadContext& ctx) {
    if (!j.is_string()) ctx.fail("expected a string");
    out = j.get<std::string>();
  }
  static Json write(const std::string& v) { return v; }
};

namespace detail {
inline void readFloats(float* out, size_t n, const Json& j, LoadContext& ctx) {
  if (!j.is_array() || j.size() < 2 || j.size() > n) ctx.fail("expected an array of numbers");
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.fail("expected an array of numbers");
    out[i] = j[i].get<float>();
  }
}
}  // namespace detail

template <>
struct FieldTraits<Vec2> {
  static void read(Vec2& out, const Json& j, LoadContext& ctx) {
    float v[2] = {0, 0};
    detail::readFloats(v, 2, j, ctx);
    out = {v[0], v[1]};
  }
  static Json write(Vec2 v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldTraits<Vec3> {
  static void read(Vec3& out, const Json& j, LoadContext& ctx) {
    float v[3] = {0, 0, 0};
    detail::readFloats(v, 3, j, ctx);
    out = {v[0], v[1], v[2]};
  }
  static Json write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
};

// Colours are [r, g, b] or [r, g, b, a], each 0..1.
template <>
struct FieldTraits<Color> {
  static void read(Color& out, const Json& j, LoadContext& ctx) {
    float v[4] = {0, 0, 0, 1};
    detail::readFloats(v, 4, j, ctx);
    out = {v[0], v[1], v[2], v[3]};
  }
  static Json write(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static void read(std::vector<E>& out, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected an array");
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldTraits<E>::read(out[i], j[i], ctx);
  }
  static Json write(const std::vector<E>& v) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldTraits<E>::write(e));
    return a;
  }
};

namespace detail {
// "@NAME" or "@NAME.Type" split into its parts; false when the text is not a reference.
bool parseObjectRef(const std::string& text, std::string& name, std::string& type);
// The component of registered type `type` on `object`, or null.
Component* findComponentByTypeName(Object& object, const std::string& type);
}  // namespace detail

// A reference to an object ("@NAME") or to a component of one ("@NAME" finds the
// component of the field's type, "@NAME.Type" names it). null leaves it empty.
template <class T>
struct FieldTraits<Ref<T>> {
  static void read(Ref<T>& out, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    std::string name, type;
    if (!j.is_string() || !detail::parseObjectRef(j.get<std::string>(), name, type))
      ctx.fail("expected a reference \"@NAME\" or \"@NAME.Type\"");
    ctx.defer([&out, &ctx, name, type] {
      Object* o = ctx.findObject(name);
      if (!o) ctx.fail("no object named \"" + name + "\"");
      if constexpr (std::is_same_v<T, Object>) {
        out.reset(o);
      } else {
        T* c = nullptr;
        if (type.empty()) {
          for (auto& comp : o->components())
            if ((c = dynamic_cast<T*>(comp.get()))) break;
        } else {
          c = dynamic_cast<T*>(detail::findComponentByTypeName(*o, type));
        }
        if (!c)
          ctx.fail("object \"" + name + "\" has no component " +
                   (type.empty() ? "of the field's type" : type));
        out.reset(c);
      }
    });
  }
  static Json write(const Ref<T>& r) {
    if (!r) return nullptr;
    if constexpr (std::is_same_v<T, Object>)
      return r->name();
    else
      return r->object().name();
  }
};

}  // namespace peekshot::engine
