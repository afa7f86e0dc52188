#include "engine/core/field_traits.h"

#include <cctype>

#include "engine/core/component_type.h"

namespace peekshot::engine::detail {

bool parseObjectRef(const std::string& text, std::string& name, std::string& type) {
  if (text.size() < 2 || text[0] != '@') return false;
  std::string body = text.substr(1);
  // Object names may contain dots; the type is whatever follows the last one, and a
  // type name starts with an upper-case letter.
  auto dot = body.rfind('.');
  if (dot != std::string::npos && dot + 1 < body.size() &&
      std::isupper(static_cast<unsigned char>(body[dot + 1]))) {
    name = body.substr(0, dot);
    type = body.substr(dot + 1);
  } else {
    name = body;
    type.clear();
  }
  return !name.empty();
}

Component* findComponentByTypeName(Object& object, const std::string& type) {
  for (auto& c : object.components())
    if (c->type() && c->type()->name == type) return c.get();
  return nullptr;
}

}  // namespace peekshot::engine::detail
