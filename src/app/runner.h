#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/command_line.h"

namespace peekshot::engine {
class Engine;
}  // namespace peekshot::engine

namespace peekshot::app {

// Sets the game up on a fresh engine: registers the components a run can build scenes
// from (the engine's and the game's) and whatever else the options ask for, such as the
// demo autopilot. The runner calls it once, before the first scene loads; main() passes
// it, so the engine never names game code.
using RegisterComponents = std::function<void(engine::Engine&, const RunOptions&)>;

// The whole program: parses the arguments (argv[0] is the program), then plays, runs
// headless, or runs a prefs command. Returns the process exit code.
int runMain(int argc, char** argv, const RegisterComponents& registerComponents);

// A game run with resolved options: in a window, or headless.
int runGame(const RunOptions& options, const RegisterComponents& registerComponents);

}  // namespace peekshot::app
