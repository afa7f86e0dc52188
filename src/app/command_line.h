#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/data_folders.h"

namespace peekshot::app {

// Process exit codes of the runner.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;  // something at run time: no display, a file not written
inline constexpr int kExitUsage = 2;    // the command line or a file it names is wrong

struct ScreenshotRequest {
  int64_t frame = 0;
  std::string file;
};

struct ScreenSize {
  int width = 0;
  int height = 0;
};

// Which advertising client a run gets: the house-ads client, none (nothing ever loads),
// or the house client failing every load.
enum class AdsOption { House, Off, Fail };

// Everything a game run is told by the command line, with defaults already resolved.
struct RunOptions {
  static constexpr int64_t kHeadlessDefaultFrames = 300;
  static constexpr ScreenSize kHeadlessDefaultSize{640, 960};

  bool headless = false;
  bool render = true;             // --no-render: logic only (it implies --headless)
  std::optional<int64_t> frames;  // headless: always set; in a window: until it is closed
  std::string scene = "Intro";
  std::optional<ScreenSize> size;  // headless: always set; in a window: the first window size
  std::optional<uint64_t> seed;    // headless: always set (1); in a window: random if unset
  std::string dataDir;
  std::string assetsDir;
  std::string inputFile;
  std::string traceFile;
  std::vector<std::string> traceObjects;  // empty: every object
  int traceEvery = 1;
  std::vector<ScreenshotRequest> screenshots;
  bool fullscreen = false;
  bool keepRunning = false;
  bool denyPermissions = false;
  bool askPermissions = false;  // each request shows a dialog that the user answers
  bool demo = false;
  std::string pilot = "sharp";  // --pilot: the autopilot's profile, "sharp" or "human"
  std::string galleryDir;       // empty: the pictures folder's Screenshots
  AdsOption ads = AdsOption::House;
  std::string frameTimesFile;          // --frame-times: each presented frame's real time
  std::optional<std::string> cameras;  // --cameras: test cameras in place of the real ones
  std::string frontCamera;             // --front-camera: which real camera faces the user
  bool verbose = false;                // --verbose: the log lines on stderr too
  std::string logFile;                 // --log-file; empty: defaultLogFile() (run_log.h)
};

enum class PrefsAction { Dump, Get, Set, Reset };

struct PrefsOptions {
  PrefsAction action = PrefsAction::Dump;
  std::string key;
  std::string value;
  std::string dataDir;
  // set KEY --file PATH: the value is the file's text ("-": standard input).
  std::string valueFile;
};

struct CommandLine {
  enum class Mode { Run, Prefs, Help, Version };
  Mode mode = Mode::Run;
  RunOptions run;
  PrefsOptions prefs;
};

struct ParseResult {
  CommandLine commandLine;
  std::string error;  // one line, empty on success
  bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Does not touch the file system: files and
// folders that the options name are checked when the run starts.
ParseResult parseCommandLine(const std::vector<std::string>& args,
                             const CommandLineEnvironment& env);

// One option of a game run, as the table of options gives it: its name, the hint for its
// value (null for a switch that takes none) and its help text (lines after the first
// continue the help). The same table parses the arguments, prints --help and is checked
// against docs/command-line.md.
struct OptionInfo {
  const char* name;
  const char* value;
  const char* help;
};
const std::vector<OptionInfo>& runOptions();

// The text of --help.
std::string usageText();

}  // namespace peekshot::app
