#pragma once

#include <set>
#include <string>

#include "engine/core/field_traits.h"

namespace peekshot::engine {

class AssetStore;

// The asset store's file work, shared by its loads and its decoding ahead (any thread:
// they touch nothing but the files they are given).
namespace asset_files {

// The file of an existing asset, or empty with the reason in `error`.
std::string findFile(const AssetStore& store, const std::string& path, std::string* error);
bool readBytes(const std::string& file, std::string& out);
// Image paths and template names ("template:NAME") anywhere in a JSON tree.
void collectNames(const Json& j, int depth, std::set<std::string>& images,
                  std::set<std::string>& templates);

}  // namespace asset_files
}  // namespace peekshot::engine
