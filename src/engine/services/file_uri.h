#pragma once

#include <string>

namespace peekshot::engine {

// The file:// address of an absolute path. Every byte but the unreserved characters and
// the separators is percent-encoded, so a path with spaces, '#', '%', '?' or non-ASCII
// letters still names that file and not a fragment or a different one.
std::string fileUri(const std::string& path);

}  // namespace peekshot::engine
