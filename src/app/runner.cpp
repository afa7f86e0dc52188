/*
 * Turns the command line into one action and an exit code. Help, version and prefs finish inside
 * runMain, while a run goes on to runGame, which checks the options through the session before
 * handing it to the headless or the window loop.
 */
#include "app/runner.h"

#include <iostream>

#include "app/prefs_command.h"
#include "app/run_session.h"

namespace peekshot::app {

using namespace engine;

int runMain(int argc, char** argv, const RegisterComponents& registerComponents) {
  // With argc 0 there is no program name to skip, so the range stays empty instead of starting
  // past its end.
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParseResult parsed = parseCommandLine(args, CommandLineEnvironment::current());
  if (!parsed.ok()) {
    std::cerr << "peekshot: " << parsed.error << " (see peekshot --help)\n";
    return kExitUsage;
  }
  const CommandLine& cl = parsed.commandLine;
  switch (cl.mode) {
    case CommandLine::Mode::Help:
      std::cout << usageText();
      return kExitOk;
    case CommandLine::Mode::Version:
      std::cout << "peekshot " << PEEKSHOT_VERSION << '\n';
      return kExitOk;
    case CommandLine::Mode::Prefs:
      return runPrefsCommand(cl.prefs, std::cout, std::cerr);
    case CommandLine::Mode::Run:
      break;
  }
  return runGame(cl.run, registerComponents);
}

int runGame(const RunOptions& options, const RegisterComponents& registerComponents) {
  RunSession session(options, registerComponents);
  if (int code = session.prepare(); code != kExitOk) return code;
  return options.headless ? runHeadlessLoop(session) : runWindowLoop(session);
}

}  // namespace peekshot::app
