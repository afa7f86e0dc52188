#pragma once

#include <string>

#include "engine/core/field_traits.h"

namespace peekshot::engine {

class AssetStore;
class Engine;

// A template file, parsed once and shared by every copy made from it.
struct TemplateData {
  std::string name;  // "bullet_player"
  std::string file;  // "templates/bullet_player.json", as error messages name it
  Json json;         // the whole document

  // Whether the template builds (its types, fields and references are right) is found out
  // the first time scene or template data names it, so that a bad template fails the load
  // that names it instead of a copy made in the middle of a game. Running marks a check in
  // progress: a template that names itself, directly or through others, does not recurse.
  enum class Check { NotYet, Running, Passed, Failed };
  mutable Check check = Check::NotYet;
  mutable std::string checkError;
};

// Builds the template's objects apart from the engine (nothing is created, no hook runs)
// to find its errors; the templates it names are checked too. The error text, empty when
// it builds. The result is kept in `data`.
std::string checkTemplate(Engine& engine, AssetStore& assets, const TemplateData& data);

}  // namespace peekshot::engine
