/*
 * Turns the argument list into a ParseResult: either a filled CommandLine or one line of error
 * text. parseCommandLine first sends a prefs command to parsePrefs; otherwise ArgReader hands out
 * the arguments one by one, findOption looks each up in optionTable, and the handler found there
 * writes to RunOptions through a shared RunParse. Checks between options and the remaining
 * defaults come after the loop, as they depend on the whole line. The same table feeds runOptions
 * and the option part of usageText, so a new row is parsed and shown in the help at once. Parsing
 * stops at the first error.
 */
#include "app/command_line.h"

#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

#include "os/camera/test_camera_service.h"

namespace peekshot::app {

using namespace engine;
using namespace os;

namespace {

// Screens larger than this on a side could not be read back or encoded as one image.
constexpr int kMaxScreenSide = 8192;

// Succeeds only if the number takes up the whole text: from_chars stops at the first character it
// cannot use, so for 12x it reads 12 and the end check refuses it. A leading plus or space and a
// value too large for T fail as well. After a partial read out is already changed, so callers must
// not use it on false.
template <class T>
bool parseInteger(std::string_view text, T& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first x and needs a whole number on both sides. 640x960 gives 640 and 960; 640x
// fails on its empty second half, and 6x4x2 fails because 4x2 is not a number. On failure out
// keeps its old value.
bool parseSize(std::string_view text, ScreenSize& out) {
  size_t x = text.find('x');
  if (x == std::string_view::npos) return false;
  int w = 0, h = 0;
  if (!parseInteger(text.substr(0, x), w) || !parseInteger(text.substr(x + 1), h)) return false;
  if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide) return false;
  out = {w, h};
  return true;
}

// Cuts the text at commas, keeping order and duplicates and dropping empty names: A,,B gives A and
// B, and a lone comma gives an empty list.
std::vector<std::string> splitNames(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    std::string_view name = text.substr(start, comma - start);
    if (!name.empty()) out.emplace_back(name);
    // With no comma left, comma is the text's size, so start passes it and the loop ends. For A,B
    // (size 3) start goes 0, 2, 4.
    start = comma + 1;
  }
  return out;
}

// Walks the arguments: flags come as "--name VALUE" or "--name=VALUE".
class ArgReader {
 public:
  // Keeps a reference to args, so the vector must outlive the reader.
  explicit ArgReader(const std::vector<std::string>& args) : m_args(args) {}

  bool done() const { return m_index >= m_args.size(); }
  // The next argument; for "--name=VALUE" the name part, the value is kept for value().
  std::string next() {
    // The caller tests done() first, since the index is used as it is.
    std::string arg = m_args[m_index++];
    // An inline value belongs to one flag; clearing it keeps a value nobody read from passing to
    // the next flag.
    m_inline.reset();
    if (arg.rfind("--", 0) == 0) {
      // The first equals sign splits, so --scene=a=b gives the name --scene and the value a=b.
      size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        m_inline = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    return arg;
  }
  // Lets the caller refuse a value on a switch, as in --headless=yes.
  bool hasInlineValue() const { return m_inline.has_value(); }
  // The value of the flag just read. A following flag is not taken as a value: a missing
  // value is far likelier than a file whose name starts with "--".
  bool value(std::string& out) {
    // An inline value is taken as it is, even if it is empty or starts with two dashes, so callers
    // test for empty themselves.
    if (m_inline) {
      out = *m_inline;
      m_inline.reset();
      return true;
    }
    // A single dash passes, which lets "--file -" name standard input.
    if (done() || m_args[m_index].rfind("--", 0) == 0) return false;
    out = m_args[m_index++];
    return true;
  }

 private:
  const std::vector<std::string>& m_args;
  size_t m_index = 0;
  std::optional<std::string> m_inline;
};

// Builds a fresh result, so options read before the error are dropped and the mode is back at Run.
// Callers have to test ok() before they look at commandLine.
ParseResult fail(std::string message) {
  ParseResult r;
  r.error = std::move(message);
  return r;
}

// Gathers options into PrefsOptions and everything else into words, then judges the words once all
// are read: words[0] is the verb, words[1] the key, words[2] the value. Options may therefore
// stand before, between or after the words.
ParseResult parsePrefs(const std::vector<std::string>& args, const CommandLineEnvironment& env) {
  ParseResult result;
  CommandLine& cl = result.commandLine;
  cl.mode = CommandLine::Mode::Prefs;
  PrefsOptions& p = cl.prefs;
  std::vector<std::string> words;
  ArgReader reader(args);
  while (!reader.done()) {
    std::string arg = reader.next();
    if (arg == "--help" || arg == "-h") {
      cl.mode = CommandLine::Mode::Help;
      return result;
    }
    if (arg == "--data-dir") {
      if (!reader.value(p.dataDir) || p.dataDir.empty()) return fail("--data-dir needs a folder");
      continue;
    }
    if (arg == "--file") {
      if (!reader.value(p.valueFile) || p.valueFile.empty())
        return fail("--file needs a file (or - for standard input)");
      continue;
    }
    // Two dashes mark an option here, so in "set KEY -5" the -5 is kept as a word and becomes the
    // value.
    if (arg.rfind("--", 0) == 0) return fail("unknown option '" + arg + "' for prefs");
    words.push_back(arg);
  }
  // Still empty means --data-dir was not given, as an empty folder was refused above.
  if (p.dataDir.empty()) p.dataDir = defaultDataDir(env);
  if (words.empty()) return fail("prefs needs one of: dump, get KEY, set KEY VALUE, reset");
  const std::string& verb = words[0];
  // The number of words the command takes, verb included: 1 for dump and reset, 2 for get, and 3
  // for set, or 2 when --file supplies the value.
  size_t expected = 0;
  if (verb == "dump") {
    p.action = PrefsAction::Dump;
    expected = 1;
  } else if (verb == "get") {
    p.action = PrefsAction::Get;
    expected = 2;
  } else if (verb == "set") {
    p.action = PrefsAction::Set;
    // With --file the value comes from the file: a photo slot is too long for an argument.
    expected = p.valueFile.empty() ? 3 : 2;
  } else if (verb == "reset") {
    p.action = PrefsAction::Reset;
    expected = 1;
  } else {
    return fail("unknown prefs command '" + verb + "' (use dump, get KEY, set KEY VALUE or reset)");
  }
  // An expected count of 1 cannot fail here, because words holds at least the verb, so the message
  // has to tell only 2 from 3.
  if (words.size() < expected) {
    return fail(std::string("prefs ") + verb +
                (expected == 2 ? " needs a KEY" : " needs a KEY and a VALUE"));
  }
  // words[expected] is the first word too many: B in "get A B".
  if (words.size() > expected)
    return fail("unexpected argument '" + words[expected] + "' for prefs " + verb);
  if (expected >= 2) {
    p.key = words[1];
    if (p.key.empty()) return fail("prefs " + verb + ": the KEY is empty");
  }
  if (expected == 3) p.value = words[2];
  // Checked after the loop because --file may stand before the verb.
  if (!p.valueFile.empty() && p.action != PrefsAction::Set)
    return fail("--file goes with prefs set KEY");
  return result;
}

}  // namespace

namespace {

// What the options fill in while the arguments are read; the checks between options run
// once all are read.
struct RunParse {
  // Refers to the RunOptions being filled, which must outlive this struct. The fields below wait
  // here for the checks after the loop.
  RunOptions& o;
  bool windowed = false;
  bool keepRunning = false;
  std::string permissions;
  bool adsGiven = false;
};

// Applies an option's value; returns the error line, or empty.
using OptionHandler = std::string (*)(RunParse& p, const std::string& value);

// One row of the table: info tells the parser whether a value is needed and the help what to
// print, and handle applies the value. For a switch, handle gets an empty string.
struct Option {
  OptionInfo info;
  OptionHandler handle;
};

// The handlers of options that only store what they are given.
template <auto Member>
std::string setText(RunParse& p, const std::string& v) {
  // Member is fixed at compile time, so each use in the table is a plain function that fits
  // OptionHandler. If the option is given twice, the later value wins.
  p.o.*Member = v;
  return {};
}

// Value is what the switch stores: true by default, false for --no-render, which clears render.
template <auto Member, bool Value = true>
std::string setFlag(RunParse& p, const std::string&) {
  p.o.*Member = Value;
  return {};
}

// A whole number of at least `least` into `out`; the error line names the option.
template <class N, class Out>
std::string setWhole(const char* option, N least, Out& out, const std::string& v) {
  // N is the type of least, so the caller's literal sets the range: int64_t for --frames, int for
  // --trace-every, and uint64_t for --seed, where a minus sign fails to parse. out is written only
  // after both tests pass.
  N n = 0;
  if (!parseInteger(v, n) || n < least)
    return std::string(option) + " needs " +
           (least > 0 ? "a positive whole number" : "a whole number 0 or more") + ", got '" + v +
           "'";
  out = n;
  return {};
}

std::string setFrames(RunParse& p, const std::string& v) {
  return setWhole("--frames", int64_t{1}, p.o.frames, v);
}

std::string setSeed(RunParse& p, const std::string& v) {
  return setWhole("--seed", uint64_t{0}, p.o.seed, v);
}

std::string setTraceEvery(RunParse& p, const std::string& v) {
  return setWhole("--trace-every", 1, p.o.traceEvery, v);
}

std::string setSize(RunParse& p, const std::string& v) {
  ScreenSize s;
  if (!parseSize(v, s))
    return "--size needs WxH with each side 1 to " + std::to_string(kMaxScreenSide) + ", got '" +
           v + "'";
  p.o.size = s;
  return {};
}

std::string setTraceObjects(RunParse& p, const std::string& v) {
  // Replaces the list of an earlier --trace-objects. A value made of commas alone leaves no name
  // and is refused below.
  p.o.traceObjects = splitNames(v);
  if (p.o.traceObjects.empty())
    return "--trace-objects needs object names like A,B, got '" + v + "'";
  return {};
}

std::string addScreenshot(RunParse& p, const std::string& v) {
  // The first colon splits, so a file name may hold colons: 299:a:b.png means frame 299 and file
  // a:b.png. The test for a missing colon has to come first in the condition, since the others
  // count from its position; the last one refuses "299:" for its empty file name.
  size_t colon = v.find(':');
  ScreenshotRequest shot;
  if (colon == std::string::npos ||
      !parseInteger(std::string_view(v).substr(0, colon), shot.frame) || shot.frame < 1 ||
      colon + 1 == v.size())
    return "--screenshot needs FRAME:FILE with a frame from 1 on, like 299:frame.png, got '" + v +
           "'";
  shot.file = v.substr(colon + 1);
  // Adds to the list, so each --screenshot on the line is kept.
  p.o.screenshots.push_back(std::move(shot));
  return {};
}

std::string setPermissions(RunParse& p, const std::string& v) {
  if (v != "grant" && v != "deny" && v != "ask")
    return "--permissions needs grant, deny or ask, got '" + v + "'";
  // Kept as a word until the end of parseCommandLine, so when the option is repeated the last one
  // alone decides, and deny and ask cannot both be set.
  p.permissions = v;
  return {};
}

std::string setPilot(RunParse& p, const std::string& v) {
  if (v != "sharp" && v != "human") return "--pilot needs sharp or human, got '" + v + "'";
  p.o.pilot = v;
  return {};
}

std::string setAds(RunParse& p, const std::string& v) {
  // Tells an explicit "--ads house" from the default, which --demo would otherwise replace with
  // off.
  p.adsGiven = true;
  if (v == "house")
    p.o.ads = AdsOption::House;
  else if (v == "off")
    p.o.ads = AdsOption::Off;
  else if (v == "fail")
    p.o.ads = AdsOption::Fail;
  else
    return "--ads needs house, off or fail, got '" + v + "'";
  return {};
}

std::string setCameras(RunParse& p, const std::string& v) {
  std::string why;
  // Parsed here for the check alone. What is stored is the text, which DesktopServices parses
  // again to build the cameras.
  if (!parseTestCameras(v, &why)) return why;
  p.o.cameras = v;
  return {};
}

// Every option of a run, in the order --help lists them.
const std::vector<Option>& optionTable() {
  // Built on the first call and never changed afterwards, so pointers to its rows stay valid. A
  // null value hint marks a switch.
  static const std::vector<Option> table = {
      {{"--headless", nullptr, "run without a window (default 300 frames of exactly 1/30 s)"},
       setFlag<&RunOptions::headless>},
      {{"--frames", "N", "stop after N frames (in a window too)"}, setFrames},
      {{"--scene", "NAME", "first scene (default \"Intro\")"}, setText<&RunOptions::scene>},
      {{"--size", "WxH",
        "the screen in pixels (headless, default 640x960) or the first\nwindow size"},
       setSize},
      {{"--seed", "N", "seed of the random source (headless default 1; a window picks one)"},
       setSeed},
      {{"--data-dir", "DIR",
        "where the preference store lives (default\n$XDG_DATA_HOME/peekshot, else "
        "~/.local/share/peekshot)"},
       setText<&RunOptions::dataDir>},
      {{"--assets", "DIR",
        "the assets folder (default $PEEKSHOT_ASSETS, else\nthe installed one, found from <exe "
        "dir>, else\n<exe dir>/assets, as in a build folder)"},
       setText<&RunOptions::assetsDir>},
      {{"--input", "FILE", "scripted input, JSON lines (docs/input-script-format.md)"},
       setText<&RunOptions::inputFile>},
      {{"--trace", "FILE", "write one JSON line per frame (docs/trace-format.md)"},
       setText<&RunOptions::traceFile>},
      {{"--trace-objects", "A,B", "trace only the objects with these names"}, setTraceObjects},
      {{"--trace-every", "K", "trace every K-th frame, plus the first and the last"},
       setTraceEvery},
      {{"--screenshot", "F:FILE", "write the finished frame F as PNG (repeatable)"}, addScreenshot},
      {{"--no-render", nullptr, "logic only, nothing drawn (implies --headless; for benchmarks)"},
       setFlag<&RunOptions::render, false>},
      {{"--permissions", "grant|deny|ask",
        "how the desktop answers permission requests (default\ngrant; ask shows a dialog for "
        "each, answered Allow or Deny)"},
       setPermissions},
      {{"--fullscreen", nullptr, "start in desktop fullscreen"}, setFlag<&RunOptions::fullscreen>},
      {{"--windowed", nullptr, "start in a window (the default)"},
       [](RunParse& p, const std::string&) {
         // Clearing fullscreen lets --windowed override an earlier --fullscreen. windowed is noted
         // as well because fullscreen is false by default too, and the headless check must know
         // that the switch was given.
         p.o.fullscreen = false;
         p.windowed = true;
         return std::string();
       }},
      {{"--keep-running", nullptr, "keep running while the window is unfocused or minimised"},
       [](RunParse& p, const std::string&) { return (p.keepRunning = true, std::string()); }},
      {{"--demo", nullptr,
        "the game plays itself: an autopilot dodges, fires and\nsweeps the picture through the "
        "stages (soak runs,\nbenchmarks); it implies --ads off unless --ads is given"},
       setFlag<&RunOptions::demo>},
      {{"--pilot", "sharp|human",
        "with --demo, how the autopilot plays: sharp (the default)\nreads the actors' state; "
        "human sees the screen late,\nreacts late and dodges the pictures as drawn"},
       setPilot},
      {{"--gallery-dir", "DIR",
        "where saved screenshots go (default the pictures folder's\nScreenshots: $(xdg-user-dir "
        "PICTURES)/Screenshots, else\n~/Pictures/Screenshots)"},
       setText<&RunOptions::galleryDir>},
      {{"--ads", "house|off|fail",
        "the advertising client: our own house ads (default), none\n(nothing ever loads), or "
        "every load failing"},
       setAds},
      {{"--frame-times", "FILE",
        "write the real time of each presented frame in ms, one a line\n(the first: from the "
        "process start; docs/command-line.md)"},
       setText<&RunOptions::frameTimesFile>},
      {{"--cameras", "LIST",
        "test cameras in place of the machine's: NAME:front or\nNAME:back, each optionally "
        "@WxH, comma-separated; \"none\"\nfor no camera (a headless run has none unless given "
        "a list)"},
       setCameras},
      {{"--front-camera", "NAME",
        "the camera that faces the user (\"none\": none; default: a\nbuilt-in camera, see "
        "docs/command-line.md)"},
       setText<&RunOptions::frontCamera>},
      {{"--verbose", nullptr,
        "the log lines on stderr too (they always go to the log file,\n"
        "$XDG_STATE_HOME/peekshot/peekshot.log, else\n~/.local/state/peekshot/peekshot.log)"},
       setFlag<&RunOptions::verbose>},
      {{"--log-file", "FILE",
        "write the log there instead (kept under 1 MB, the one\nbefore as FILE.1)"},
       setText<&RunOptions::logFile>},
  };
  return table;
}

// Scans for the exact name and gives null if there is none. --help and --version are not rows;
// parseCommandLine handles them before it calls this.
const Option* findOption(const std::string& name) {
  for (const Option& option : optionTable())
    if (name == option.info.name) return &option;
  return nullptr;
}

// The help text of every option, its lines aligned in one column.
std::string optionHelp() {
  constexpr size_t kColumn = 26;
  std::string out;
  auto line = [&](std::string left, std::string_view help) {
    left = "  " + left;
    // The left part is padded to 26 characters if at least two spaces fit before the help. "
    // --headless" has 12 and is padded; "  --permissions grant|deny|ask" has 30, so it gets two
    // spaces and its help starts further right.
    if (left.size() + 2 > kColumn)
      left += "  ";
    else
      left.resize(kColumn, ' ');
    out += left;
    out += help;
    out += '\n';
  };
  for (const Option& option : optionTable()) {
    std::string left = option.info.name;
    if (option.info.value) left = left + " " + option.info.value;
    std::string_view help = option.info.help;
    size_t newline = help.find('\n');
    // Without a newline the position is npos, and substr then gives the whole text.
    line(left, help.substr(0, newline));
    while (newline != std::string_view::npos) {
      help = help.substr(newline + 1);
      newline = help.find('\n');
      // The empty left part is padded to the column, which lines up the continuation lines.
      line("", help.substr(0, newline));
    }
  }
  line("--help", "this text");
  line("--version", "the version");
  return out;
}

}  // namespace

// Copies the public part of each row once; the handlers stay private to this file.
const std::vector<OptionInfo>& runOptions() {
  static const std::vector<OptionInfo> infos = [] {
    std::vector<OptionInfo> out;
    for (const Option& option : optionTable()) out.push_back(option.info);
    return out;
  }();
  return infos;
}

std::string usageText() {
  return R"(peekshot: a camera, a photo library and a 2D shooter whose stages reveal your photos.

usage:
  peekshot [options]                      play in a window
  peekshot --headless [options]           no window, no audio device, software rendering
  peekshot prefs dump|get KEY|set KEY VALUE|reset [--data-dir DIR]
  peekshot prefs set KEY --file PATH      the value from a file (- : standard input)
  peekshot --help | --version

options:
)" + optionHelp() +
         R"(
controls:
  move                    drag with the mouse or a finger, arrows or WASD, or a gamepad's
                          left stick
  shoot                   Space, or the gamepad's west face button
  pause                   P, the Pause key, or the pause button
  back                    Esc (on the title it quits)
  fullscreen              F11 or Alt+Enter

exit codes: 0 done, 1 failed while running (no display, a file not written), 2 bad command line
or input file.
)";
}

ParseResult parseCommandLine(const std::vector<std::string>& args,
                             const CommandLineEnvironment& env) {
  // "prefs" may follow a --data-dir: `peekshot --data-dir D prefs dump`.
  {
    size_t i = 0;
    // Skips each leading --data-dir, two places with a separate value and one with an inline
    // value. i may pass the end when the value is missing; the test below then fails and the run
    // parser reports it.
    while (i < args.size() && (args[i] == "--data-dir" || args[i].rfind("--data-dir=", 0) == 0))
      i += args[i] == "--data-dir" ? 2 : 1;
    if (i < args.size() && args[i] == "prefs") {
      // Passes on everything but the word prefs: "--data-dir D prefs dump" becomes "--data-dir D
      // dump".
      std::vector<std::string> rest(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(i));
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      return parsePrefs(rest, env);
    }
  }

  ParseResult result;
  CommandLine& cl = result.commandLine;
  RunOptions& o = cl.run;
  // parse writes through to result, so what the handlers store is already in place when result is
  // returned.
  RunParse parse{o, false, false, {}, false};
  ArgReader reader(args);
  while (!reader.done()) {
    std::string arg = reader.next();
    // Ends parsing at once: "--help --bogus" shows the help, while "--bogus --help" fails on its
    // first argument.
    if (arg == "--help" || arg == "-h") {
      cl.mode = CommandLine::Mode::Help;
      return result;
    }
    if (arg == "--version") {
      cl.mode = CommandLine::Mode::Version;
      return result;
    }
    const Option* option = findOption(arg);
    if (!option) {
      if (arg.rfind("-", 0) == 0) return fail("unknown option '" + arg + "'");
      return fail("unexpected argument '" + arg + "'");
    }
    std::string v;
    // The hint decides whether a value is read. An empty value counts as missing, so the handlers
    // of options with a value never see one.
    if (!option->info.value) {
      if (reader.hasInlineValue()) return fail(arg + " takes no value");
    } else if (!reader.value(v) || v.empty()) {
      return fail(arg + " needs a value, as in " + arg + " " + option->info.value);
    }
    std::string error = option->handle(parse, v);
    if (!error.empty()) return fail(std::move(error));
  }

  // Has to come before the headless block, so that --no-render gets the same conflict check and
  // defaults.
  if (!o.render) o.headless = true;
  if (o.headless) {
    // Names the first conflicting switch in this order; null means there is none.
    const char* windowOnly = o.fullscreen        ? "--fullscreen"
                             : parse.windowed    ? "--windowed"
                             : parse.keepRunning ? "--keep-running"
                                                 : nullptr;
    if (windowOnly)
      return fail(std::string(windowOnly) +
                  " needs a window; it cannot go with --headless or --no-render");
    // Fills in only what was not given, so "--headless --frames 50" still stops after 50.
    if (!o.frames) o.frames = RunOptions::kHeadlessDefaultFrames;
    if (!o.size) o.size = RunOptions::kHeadlessDefaultSize;
    // A fixed seed keeps a headless run repeatable without being told.
    if (!o.seed) o.seed = 1;
  }
  o.keepRunning = parse.keepRunning;
  // The autopilot cannot close a full-screen ad: it plays without them unless told.
  if (o.demo && !parse.adsGiven) o.ads = AdsOption::Off;
  // With grant, or without the option, both flags stay false.
  o.denyPermissions = parse.permissions == "deny";
  o.askPermissions = parse.permissions == "ask";
  if (o.traceFile.empty() && !o.traceObjects.empty())
    return fail("--trace-objects needs --trace FILE");
  // An explicit "--trace-every 1" equals the default and passes without --trace.
  if (o.traceFile.empty() && o.traceEvery != 1) return fail("--trace-every needs --trace FILE");
  // Runs after the headless defaults are set: "--headless --screenshot 400:a.png" is refused
  // against the default of 300 frames, while a window without --frames has no last frame to
  // compare with.
  for (const ScreenshotRequest& shot : o.screenshots) {
    if (!o.render) return fail("--screenshot needs rendering; it cannot go with --no-render");
    if (o.frames && shot.frame > *o.frames)
      return fail("--screenshot frame " + std::to_string(shot.frame) +
                  " comes after the last frame (" + std::to_string(*o.frames) + ")");
  }
  if (o.scene.empty()) return fail("--scene needs a scene name");
  // An empty folder here means that the option was not given, so the environment decides.
  if (o.dataDir.empty()) o.dataDir = defaultDataDir(env);
  if (o.assetsDir.empty()) o.assetsDir = defaultAssetsDir(env);
  return result;
}

}  // namespace peekshot::app
