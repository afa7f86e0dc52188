/*
 * Exercises the command-line parser without starting the program: a list of arguments and a
 * made-up environment go in, and a ParseResult comes out. Tests look at ok() or error first and
 * read commandLine after that, where mode says whether the run or the prefs options matter. Folder
 * defaults are also tested by direct calls, because their order of precedence depends on the
 * environment alone. One test reads a documentation page from the source tree, so it needs that
 * tree at run time.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace peekshot::app {

namespace {

// Fixed folders keep the results independent of the machine the tests run on. The fields for an
// assets override, an installed copy and a build tree stay unset, so the assets folder has to be
// worked out from exeDir: /opt/peekshot/bin gives /opt/peekshot/share/peekshot/assets.
CommandLineEnvironment testEnv() {
  CommandLineEnvironment env;
  env.xdgDataHome = "/xdg/data";
  env.home = "/home/u";
  env.exeDir = "/opt/peekshot/bin";
  return env;
}

// The list holds no program name; its first element is already an option or a command word.
ParseResult parse(std::vector<std::string> args) {
  return parseCommandLine(args, testEnv());
}

TEST(CommandLine, HeadlessDefaultsAreFixedSoRunsRepeat) {
  ParseResult r = parse({"--headless"});
  ASSERT_TRUE(r.ok()) << r.error;
  const RunOptions& o = r.commandLine.run;
  EXPECT_EQ(r.commandLine.mode, CommandLine::Mode::Run);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 300);
  // The size is dereferenced on the next lines, so a missing one must end the test here instead of
  // being read.
  ASSERT_TRUE(o.size);
  EXPECT_EQ(o.size->width, 640);
  EXPECT_EQ(o.size->height, 960);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_EQ(o.scene, "Intro");
  // xdgDataHome is set in testEnv, so it is used ahead of home, with the program's own folder name
  // added.
  EXPECT_EQ(o.dataDir, "/xdg/data/peekshot");
  EXPECT_EQ(o.assetsDir, "/opt/peekshot/share/peekshot/assets");
}

TEST(CommandLine, WindowDefaultsLeaveFramesSizeAndSeedOpen) {
  ParseResult r = parse({});
  ASSERT_TRUE(r.ok()) << r.error;
  const RunOptions& o = r.commandLine.run;
  EXPECT_FALSE(o.headless);
  // Frames, size and seed are optional values, and false here means that nothing was chosen. That
  // differs from a headless run, which fills in 300 frames, 640x960 and seed 1.
  EXPECT_FALSE(o.frames);
  EXPECT_FALSE(o.size);
  EXPECT_FALSE(o.seed);
  EXPECT_FALSE(o.fullscreen);
  EXPECT_FALSE(o.denyPermissions);
}

TEST(CommandLine, EveryRunOptionIsRead) {
  // Both spellings, "--name value" and "--name=value", are mixed on purpose, since they must give
  // the same result. Values differ from the defaults, so an option that was skipped would show up.
  ParseResult r = parse({"--headless",
                         "--frames",
                         "12",
                         "--scene=Stage1",
                         "--size",
                         "1080x1920",
                         "--seed",
                         "42",
                         "--data-dir",
                         "/d",
                         "--assets",
                         "/a",
                         "--input",
                         "in.jsonl",
                         "--trace",
                         "t.jsonl",
                         "--trace-objects",
                         "PLAYER,,MAIN_GAME",
                         "--trace-every",
                         "5",
                         "--screenshot",
                         "3:a.png",
                         "--screenshot=12:dir/b:c.png",
                         "--permissions",
                         "deny",
                         "--demo",
                         "--gallery-dir",
                         "/g/Shots",
                         "--frame-times",
                         "times.txt"});
  ASSERT_TRUE(r.ok()) << r.error;
  const RunOptions& o = r.commandLine.run;
  EXPECT_EQ(o.frames, 12);
  EXPECT_EQ(o.scene, "Stage1");
  EXPECT_EQ(o.size->width, 1080);
  EXPECT_EQ(o.size->height, 1920);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dataDir, "/d");
  EXPECT_EQ(o.assetsDir, "/a");
  EXPECT_EQ(o.inputFile, "in.jsonl");
  EXPECT_EQ(o.traceFile, "t.jsonl");
  // The empty name between the two commas is dropped, so "PLAYER,,MAIN_GAME" gives two names, not
  // three.
  EXPECT_EQ(o.traceObjects, (std::vector<std::string>{"PLAYER", "MAIN_GAME"}));
  EXPECT_EQ(o.traceEvery, 5);
  // A repeated --screenshot adds to the list in argument order and does not replace the earlier
  // one. The count is asserted because the entries are indexed below.
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].frame, 3);
  EXPECT_EQ(o.screenshots[0].file, "a.png");
  EXPECT_EQ(o.screenshots[1].frame, 12);
  EXPECT_EQ(o.screenshots[1].file, "dir/b:c.png");  // only the first colon splits
  EXPECT_TRUE(o.denyPermissions);
  EXPECT_TRUE(o.demo);
  EXPECT_EQ(o.galleryDir, "/g/Shots");
  EXPECT_EQ(o.frameTimesFile, "times.txt");
}

TEST(CommandLine, WindowFlags) {
  // A frame limit is accepted with a window too; only its default belongs to headless runs.
  ParseResult r = parse({"--fullscreen", "--keep-running", "--frames", "10"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.commandLine.run.fullscreen);
  EXPECT_TRUE(r.commandLine.run.keepRunning);
  EXPECT_EQ(r.commandLine.run.frames, 10);
  // The last of --fullscreen / --windowed wins.
  EXPECT_FALSE(parse({"--fullscreen", "--windowed"}).commandLine.run.fullscreen);
}

TEST(CommandLine, NoRenderMeansHeadless) {
  ParseResult r = parse({"--no-render"});
  ASSERT_TRUE(r.ok()) << r.error;
  // Turning rendering off implies headless, so the fixed headless defaults apply as well, which is
  // why 300 frames appear without --headless being given.
  EXPECT_TRUE(r.commandLine.run.headless);
  EXPECT_FALSE(r.commandLine.run.render);
  EXPECT_EQ(r.commandLine.run.frames, 300);
}

TEST(CommandLine, HelpAndVersion) {
  EXPECT_EQ(parse({"--help"}).commandLine.mode, CommandLine::Mode::Help);
  EXPECT_EQ(parse({"-h"}).commandLine.mode, CommandLine::Mode::Help);
  // Help and version override the mode even after a run option or the prefs word, so neither needs
  // to come first.
  EXPECT_EQ(parse({"--headless", "--version"}).commandLine.mode, CommandLine::Mode::Version);
  EXPECT_EQ(parse({"prefs", "--help"}).commandLine.mode, CommandLine::Mode::Help);
  // Usage text shows the operand form beside the option name, not just the bare name.
  EXPECT_NE(usageText().find("--screenshot F:FILE"), std::string::npos);
}

TEST(CommandLine, BadArgumentsGiveOneLineNamingTheProblem) {
  struct Case {
    std::vector<std::string> args;
    std::string expected;  // part of the message
  };
  // A few rows mark borders. In "--frames --headless" the second word counts as an option, so the
  // value is missing, while "-1" and "-640x960" are taken as values and rejected for their form.
  // The long seed has 23 digits, more than 64 bits can hold. Frame 301 fails because a headless
  // run ends at its default of 300. Options that depend on another one, such as --trace-every on
  // --trace, are refused without it.
  const Case cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x"}, "unknown option '-x'"},
      {{"play"}, "unexpected argument 'play'"},
      {{"--frames"}, "--frames needs a value, as in --frames N"},
      {{"--frames", "--headless"}, "--frames needs a value, as in --frames N"},
      {{"--frames", "0"}, "--frames needs a positive whole number, got '0'"},
      {{"--frames", "12x"}, "got '12x'"},
      {{"--frames="}, "--frames needs"},
      {{"--size", "640"}, "--size needs WxH"},
      {{"--size", "0x960"}, "--size needs WxH"},
      {{"--size", "640x99999"}, "--size needs WxH"},
      {{"--size", "-640x960"}, "--size needs WxH"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "99999999999999999999999"}, "--seed needs a whole number"},
      {{"--trace-every", "0", "--trace", "t"}, "--trace-every needs a positive whole number"},
      {{"--trace-every", "2"}, "--trace-every needs --trace FILE"},
      {{"--trace-objects", "A"}, "--trace-objects needs --trace FILE"},
      {{"--trace-objects", ",", "--trace", "t"}, "--trace-objects needs object names"},
      {{"--screenshot", "x.png"}, "--screenshot needs FRAME:FILE"},
      {{"--screenshot", "0:x.png"}, "--screenshot needs FRAME:FILE"},
      {{"--screenshot", "5:"}, "--screenshot needs FRAME:FILE"},
      {{"--headless", "--screenshot", "301:x.png"}, "frame 301 comes after the last frame (300)"},
      {{"--no-render", "--screenshot", "3:x.png"}, "--screenshot needs rendering"},
      {{"--permissions", "maybe"}, "--permissions needs grant, deny or ask, got 'maybe'"},
      {{"--gallery-dir"}, "--gallery-dir needs a value, as in --gallery-dir DIR"},
      {{"--headless", "--fullscreen"}, "--fullscreen needs a window"},
      {{"--no-render", "--windowed"}, "--windowed needs a window"},
      {{"--headless", "--keep-running"}, "--keep-running needs a window"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--scene", ""}, "--scene needs a value, as in --scene NAME"},
      {{"prefs"}, "prefs needs one of"},
      {{"prefs", "list"}, "unknown prefs command 'list'"},
      {{"prefs", "get"}, "prefs get needs a KEY"},
      {{"prefs", "set", "SOUND"}, "prefs set needs a KEY and a VALUE"},
      {{"prefs", "get", ""}, "the KEY is empty"},
      {{"prefs", "dump", "extra"}, "unexpected argument 'extra'"},
      {{"prefs", "dump", "--frames", "3"}, "unknown option '--frames' for prefs"},
      {{"prefs", "dump", "--data-dir"}, "--data-dir needs a folder"},
  };
  for (const Case& c : cases) {
    // Joined arguments serve only to identify the row in a failure message.
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    ParseResult r = parse(c.args);
    // Stops at the first bad row that is accepted, since there would be no error text left to
    // examine.
    ASSERT_FALSE(r.ok()) << joined;
    // Only a part is matched, so the wording around it may change without touching the table.
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << joined << "-> " << r.error;
    // No line break may appear in the message, so it can be printed as a single line of stderr.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << joined;
  }
}

TEST(CommandLine, PrefsCommands) {
  ParseResult dump = parse({"prefs", "dump"});
  ASSERT_TRUE(dump.ok()) << dump.error;
  EXPECT_EQ(dump.commandLine.mode, CommandLine::Mode::Prefs);
  EXPECT_EQ(dump.commandLine.prefs.action, PrefsAction::Dump);
  // Without --data-dir, prefs falls back to the same data folder as a run, so both work on one
  // store.
  EXPECT_EQ(dump.commandLine.prefs.dataDir, "/xdg/data/peekshot");

  ParseResult set = parse({"prefs", "set", "SOUND", "1", "--data-dir", "/d"});
  ASSERT_TRUE(set.ok()) << set.error;
  EXPECT_EQ(set.commandLine.prefs.action, PrefsAction::Set);
  EXPECT_EQ(set.commandLine.prefs.key, "SOUND");
  // The parser keeps the value as text; whether "1" becomes an integer is decided when the command
  // runs.
  EXPECT_EQ(set.commandLine.prefs.value, "1");
  EXPECT_EQ(set.commandLine.prefs.dataDir, "/d");

  // The data folder may also come first.
  ParseResult get = parse({"--data-dir=/e", "prefs", "get", "HI_SCORE"});
  ASSERT_TRUE(get.ok()) << get.error;
  EXPECT_EQ(get.commandLine.prefs.action, PrefsAction::Get);
  EXPECT_EQ(get.commandLine.prefs.key, "HI_SCORE");
  EXPECT_EQ(get.commandLine.prefs.dataDir, "/e");

  EXPECT_EQ(parse({"prefs", "reset"}).commandLine.prefs.action, PrefsAction::Reset);

  // A value too long for an argument comes from a file or standard input.
  ParseResult file = parse({"prefs", "set", "CAMERA_IMAGE_3", "--file", "-"});
  ASSERT_TRUE(file.ok()) << file.error;
  EXPECT_EQ(file.commandLine.prefs.key, "CAMERA_IMAGE_3");
  // A lone dash passes through unchanged. The parser opens nothing; reading the file or standard
  // input is left to runPrefsCommand.
  EXPECT_EQ(file.commandLine.prefs.valueFile, "-");
  EXPECT_FALSE(parse({"prefs", "set", "K", "V", "--file", "f"}).ok()) << "a value and a file";
  // --file goes with set alone, and like other value options it needs an operand.
  EXPECT_FALSE(parse({"prefs", "get", "K", "--file", "f"}).ok());
  EXPECT_FALSE(parse({"prefs", "set", "K", "--file"}).ok());
}

TEST(CommandLine, DefaultFolders) {
  // One environment is changed step by step, and each later assets field outranks those set before
  // it. The order of the steps is therefore the precedence being tested, from exeDir up to
  // assetsEnv.
  CommandLineEnvironment env;
  env.home = "/home/u";
  EXPECT_EQ(defaultDataDir(env), "/home/u/.local/share/peekshot");
  // A relative XDG_DATA_HOME counts as unset, so the path under home is used again; otherwise the
  // data would move with the working folder.
  env.xdgDataHome = "relative/ignored";
  EXPECT_EQ(defaultDataDir(env), "/home/u/.local/share/peekshot");
  env.xdgDataHome = "/x";
  EXPECT_EQ(defaultDataDir(env), "/x/peekshot");
  EXPECT_EQ(preferenceStorePath("/x/peekshot"), "/x/peekshot/prefs.sqlite3");

  env.exeDir = "/usr/bin";
  // The path starts from the parent of exeDir, so /usr/bin leads to /usr/share.
  EXPECT_EQ(defaultAssetsDir(env), "/usr/share/peekshot/assets");
  env.buildTreeAssets = "/build/assets";
  EXPECT_EQ(defaultAssetsDir(env), "/build/assets");
  // An installed copy wins over an `assets` folder beside the binary.
  env.installedAssets = "/opt/share/peekshot/assets";
  EXPECT_EQ(defaultAssetsDir(env), "/opt/share/peekshot/assets");
  env.assetsEnv = "/env/assets";
  EXPECT_EQ(defaultAssetsDir(env), "/env/assets");
}

// The page people read and the table the program parses must name the same options.
TEST(CommandLine, DocsPageListsExactlyTheOptionsOfTheTable) {
  // The docs folder is found as a sibling of the source assets folder, whose path the build
  // supplies as a macro.
  std::ifstream in(std::string(PEEKSHOT_SOURCE_ASSETS) + "/../docs/command-line.md");
  ASSERT_TRUE(in);
  std::stringstream page;
  page << in.rdbuf();
  std::string text = page.str();
  std::set<std::string> documented;
  // Only a name directly after a backtick counts, and the capture ends at the first character that
  // is neither a lower-case letter nor a dash. A backtick followed by "--size WxH" yields
  // "--size", while an option in plain prose is not seen.
  std::regex option("`(--[a-z][a-z-]*)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it)
    documented.insert((*it)[1]);
  // Help and version are seeded by hand; the remaining names come from the table the parser uses.
  std::set<std::string> parsed = {"--help", "--version"};
  for (const OptionInfo& info : runOptions()) parsed.insert(info.name);
  // Two passes are needed, one for each direction: an undocumented option fails here, and a
  // documented but unknown one fails in the next loop.
  for (const std::string& name : parsed)
    EXPECT_TRUE(documented.count(name)) << name << " is missing from docs/command-line.md";
  for (const std::string& name : documented)
    EXPECT_TRUE(parsed.count(name))
        << "docs/command-line.md names " << name << ", which the program does not know";
  for (const OptionInfo& info : runOptions())
    EXPECT_NE(usageText().find(info.name), std::string::npos) << info.name;
}

TEST(CommandLine, AdsChooseTheAdvertisingClient) {
  EXPECT_EQ(parse({}).commandLine.run.ads, AdsOption::House);
  EXPECT_EQ(parse({"--ads", "house"}).commandLine.run.ads, AdsOption::House);
  EXPECT_EQ(parse({"--ads=off"}).commandLine.run.ads, AdsOption::Off);
  EXPECT_EQ(parse({"--ads", "fail"}).commandLine.run.ads, AdsOption::Fail);
  // Whole messages are compared here, so a change of wording breaks these two lines.
  EXPECT_EQ(parse({"--ads", "maybe"}).error, "--ads needs house, off or fail, got 'maybe'");
  EXPECT_EQ(parse({"--ads"}).error, "--ads needs a value, as in --ads house|off|fail");
  // A demo turns ads off by default, but an explicit --ads still wins, as the next line shows.
  EXPECT_EQ(parse({"--demo"}).commandLine.run.ads, AdsOption::Off);
  EXPECT_EQ(parse({"--demo", "--ads", "house"}).commandLine.run.ads, AdsOption::House);
}

TEST(CommandLine, PilotChoosesTheAutopilotsProfile) {
  EXPECT_EQ(parse({"--demo"}).commandLine.run.pilot, "sharp");
  EXPECT_EQ(parse({"--demo", "--pilot", "human"}).commandLine.run.pilot, "human");
  EXPECT_EQ(parse({"--demo", "--pilot", "sharp"}).commandLine.run.pilot, "sharp");
  // The profile name is checked even when --demo is absent.
  EXPECT_EQ(parse({"--pilot", "robot"}).error, "--pilot needs sharp or human, got 'robot'");
}

}  // namespace
}  // namespace peekshot::app
