#pragma once

#include <iostream>
#include <istream>
#include <optional>
#include <ostream>
#include <string_view>

#include "app/command_line.h"

namespace peekshot::app {

// `peekshot prefs dump|get|set|reset`: reads or changes the preference store of
// options.dataDir. Results go to `out`, one clear line per problem to `err`; returns the
// exit code. Every change is saved before it returns.
// `in` is read for `set KEY --file -`.
int runPrefsCommand(const PrefsOptions& options, std::ostream& out, std::ostream& err,
                    std::istream& in = std::cin);

// The most a value read with --file may hold: a photo slot is at most 8 MB of text.
inline constexpr size_t kMaxValueFileBytes = size_t{16} << 20;

// The integer `set` stores for VALUE: a plain decimal integer (optional minus sign, digits
// only) that fits 32 bits. Anything else is stored as a string.
std::optional<int> parseStoredInteger(std::string_view text);

}  // namespace peekshot::app
