#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app/command_line.h"

namespace peekshot::platform {

class ComponentRegistry;

// Registers the components a run can build scenes from. The runner calls it once, before
// the first scene loads; main() passes the engine's and the game's registrations, so the
// engine never names game code.
using RegisterComponents = std::function<void(ComponentRegistry&)>;

// The whole program: parses the arguments (argv[0] is the program), then plays, runs
// headless, or runs a prefs command. Returns the process exit code.
int runMain(int argc, char** argv, const RegisterComponents& registerComponents);

// A game run with resolved options: in a window, or headless.
int runGame(const RunOptions& options, const RegisterComponents& registerComponents);

}  // namespace peekshot::platform
