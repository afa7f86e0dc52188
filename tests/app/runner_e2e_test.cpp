// Runs the built binary the way a user or a CI script does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/image_codec.h"
#include "support/binary_run.h"
#include "support/test_codec.h"

namespace peekshot::app {

using namespace engine;
namespace {

namespace fs = std::filesystem;

using test::BinaryRunTest;
using test::readFile;
using test::Result;

// The windowed tests pass this assets folder by hand, since they build their argument lists
// without headless().
class RunnerEndToEnd : public BinaryRunTest {
 protected:
  RunnerEndToEnd() { assets = std::string(PEEKSHOT_FIXTURES) + "/app/assets"; }
};

// Each line acts on the frame it names. The click gives FIELD the focus that the text two frames
// later relies on, the backspace leaves "hell", and the last click names an object that does not
// exist so that the run has something to log.
const char* kScript =
    "# focus the field, type, delete one character\n"
    "{\"frame\": 2, \"click\": \"FIELD\"}\n"
    "{\"frame\": 4, \"text\": \"hello\"}\n"
    "{\"frame\": 6, \"key\": \"backspace\"}\n"
    "{\"frame\": 7, \"pointer\": \"down\", \"x\": 320, \"y\": 200}\n"
    "{\"frame\": 8, \"pointer\": \"up\"}\n"
    "{\"frame\": 9, \"click\": \"NOT_THERE\"}\n";

TEST_F(RunnerEndToEnd, SameSeedAndScriptGiveTheSameTraceByteForByte) {
  fs::path script = write("in.jsonl", kScript);
  std::string traceA = (dir / "a.jsonl").string(), traceB = (dir / "b.jsonl").string();
  // The two runs are separate processes that differ only in the trace path, so anything that
  // varies between processes and reaches the trace shows up as a byte difference.
  Result a = run(
      headless({"--frames", "12", "--seed", "7", "--input", script.string(), "--trace", traceA}));
  Result b = run(
      headless({"--frames", "12", "--seed", "7", "--input", script.string(), "--trace", traceB}));
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  std::string textA = readFile(traceA);
  EXPECT_EQ(textA, readFile(traceB));

  std::vector<nlohmann::json> frames;
  std::istringstream in(textA);
  // The trace holds one JSON object per line. Frames count from 1 and the vector from 0, so
  // frames[i] is frame i + 1.
  for (std::string l; std::getline(in, l);) frames.push_back(nlohmann::json::parse(l));
  ASSERT_EQ(frames.size(), 12u);
  EXPECT_EQ(frames[0]["frame"], 1);
  EXPECT_EQ(frames[0]["scenes"], nlohmann::json::array({"Intro"}));
  auto fieldText = [&](size_t i) {
    for (auto& o : frames[i]["objects"])
      if (o["name"] == "FIELD") return o["components"]["InputField"]["text"].get<std::string>();
    return std::string("(no FIELD)");
  };
  // Index 2 is frame 3: the field has been clicked, but no text has come yet.
  EXPECT_EQ(fieldText(2), "");
  EXPECT_EQ(fieldText(3), "hello");  // frame 4: the click of frame 2 focused the field
  // Index 5 is frame 6, so the backspace shows in the trace of the very frame it is scripted for.
  EXPECT_EQ(fieldText(5), "hell");
  // A click on an unknown name is only logged; the exit code checked above is still 0.
  EXPECT_EQ(frames[8]["log"], nlohmann::json::array({"input: no object named NOT_THERE to click"}));
}

TEST_F(RunnerEndToEnd, TraceFiltersObjectsAndFrames) {
  std::string trace = (dir / "t.jsonl").string();
  Result r = run(headless(
      {"--frames", "10", "--trace", trace, "--trace-objects", "BOX", "--trace-every", "4"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<int> traced;
  std::istringstream in(readFile(trace));
  for (std::string l; std::getline(in, l);) {
    auto j = nlohmann::json::parse(l);
    traced.push_back(j["frame"].get<int>());
    ASSERT_EQ(j["objects"].size(), 1u);
    EXPECT_EQ(j["objects"][0]["name"], "BOX");
    EXPECT_EQ(j["objects"][0]["tag"], "Box");
    EXPECT_EQ(j["objects"][0]["pos"], nlohmann::json::array({10.0, -20.0, 0.0}));
  }
  // With a step of 4 the trace keeps the multiples 4 and 8, and adds the first frame and the last,
  // though 1 and 10 are not multiples.
  EXPECT_EQ(traced, (std::vector<int>{1, 4, 8, 10}));
}

TEST_F(RunnerEndToEnd, HeadlessScreenshotIsTheWholeFinishedFrame) {
  fs::path png = dir / "frame.png";
  Result r =
      run(headless({"--frames", "3", "--size", "320x480", "--screenshot", "2:" + png.string()}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::string error;
  std::optional<Bitmap> image = peekshot::test::codec().decodeFile(png.string(), &error);
  ASSERT_TRUE(image) << error;
  EXPECT_EQ(image->width, 320);
  EXPECT_EQ(image->height, 480);
  // The red panel sits 240 units above the centre: at half scale, 120 px above the middle row.
  auto pixel = [&](int x, int y) {
    // Pixels are four bytes each, in rows without padding, the top row first. The cast makes the
    // index arithmetic run in size_t rather than int.
    return &image->rgba[(static_cast<size_t>(y) * image->width + x) * 4];
  };
  // The middle of a 320 x 480 image is (160, 240), so the panel is sampled at row 120. Loose
  // limits on red and green are enough to tell the panel from the dark corner.
  const uint8_t* panel = pixel(160, 240 - 120);
  EXPECT_GT(panel[0], 200);
  EXPECT_LT(panel[1], 80);
  const uint8_t* corner = pixel(2, 2);
  EXPECT_LT(corner[0], 30);
}

TEST_F(RunnerEndToEnd, UnwritableScreenshotFailsTheRun) {
  // The folders in this path do not exist, and the run does not make them. The failure comes after
  // startup, hence exit code 1 and not the 2 of startup errors.
  Result r =
      run(headless({"--frames", "2", "--screenshot", "1:" + (dir / "no/such/dir/x.png").string()}));
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("screenshot of frame 1"), std::string::npos) << r.err;
}

TEST_F(RunnerEndToEnd, WindowLoopLetterboxesAndTogglesFullscreen) {
  fs::path script = write("f11.jsonl", "{\"frame\": 2, \"key\": \"f11\"}\n");
  fs::path before = dir / "before.png", after = dir / "after.png";
  // Without --headless the run goes through the window loop; SDL's dummy drivers let it work with
  // no display or sound device. --screenshot may be repeated: frame 1 is taken before the F11 of
  // frame 2, frame 4 after it.
  Result r = run({"--assets", assets, "--data-dir", (dir / "data").string(), "--size", "480x480",
                  "--frames", "4", "--input", script.string(), "--screenshot",
                  "1:" + before.string(), "--screenshot", "4:" + after.string()},
                 "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::optional<Bitmap> small = peekshot::test::codec().decodeFile(before.string());
  std::optional<Bitmap> large = peekshot::test::codec().decodeFile(after.string());
  ASSERT_TRUE(small && large);
  // The 480 x 480 window shows a 2:3 screen between bars.
  EXPECT_EQ(small->width, 320);
  // A height of 480 allows a width of 480 * 2 / 3 = 320, so the screenshot holds the game's screen
  // without the bars.
  EXPECT_EQ(small->height, 480);
  // Fullscreen on the whole (landscape) display: still 2:3, and bigger.
  EXPECT_GT(large->height, 480);
  // The integer division must round as the viewport does: a height of 1000 gives 666.
  EXPECT_EQ(large->width, large->height * 2 / 3);
}

TEST_F(RunnerEndToEnd, WindowIsNeverSmallerThanTheSmallestPlayableSize) {
  fs::path shot = dir / "tiny.png";
  // 200 x 300 already has the 2:3 shape, so only the minimum size can turn it into 320 x 480.
  Result r = run({"--assets", assets, "--data-dir", (dir / "data").string(), "--size", "200x300",
                  "--frames", "2", "--screenshot", "2:" + shot.string()},
                 "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::optional<Bitmap> frame = peekshot::test::codec().decodeFile(shot.string());
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->width, 320);
  EXPECT_EQ(frame->height, 480);
}

TEST_F(RunnerEndToEnd, FrameTimesHaveALinePerPresentedFrame) {
  // Headless and in a window (on SDL's dummy video driver).
  for (bool window : {false, true}) {
    fs::path times = dir / (window ? "window.txt" : "headless.txt");
    std::vector<std::string> args = {"--frames", "5", "--frame-times", times.string()};
    Result r = window ? run({"--assets", assets, "--data-dir", (dir / "data").string(), "--frames",
                             "5", "--frame-times", times.string()},
                            "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy")
                      : run(headless(args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(readFile(times));
    std::vector<double> ms;
    // Reading stops at the first thing that is not a number, so a stray word in the file shows up
    // as a count below five.
    for (double v; lines >> v;) ms.push_back(v);
    ASSERT_EQ(ms.size(), 5u) << readFile(times);
    // The first counts from the process start; every one is a real, positive time.
    for (double v : ms) EXPECT_GT(v, 0);
  }
}

TEST_F(RunnerEndToEnd, StartupErrorsExitTwoWithOneLine) {
  fs::path bad =
      write("bad.jsonl", "{\"frame\": 1, \"key\": \"back\"}\n{\"frame\": 2, \"key\": \"nope\"}\n");
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  };
  // The last three cases skip headless() and give their arguments directly, because they test a
  // wrong assets folder and the parsing of the options themselves.
  const Case cases[] = {
      {headless({"--scene", "Nowhere"}), "unknown scene 'Nowhere'"},
      {headless({"--scene", "Broken"}), "scenes/Broken.json"},
      {headless({"--input", bad.string()}), bad.string() + ":2: unknown key \"nope\""},
      {headless({"--input", (dir / "missing.jsonl").string()}), "cannot read input script"},
      {headless({"--trace", (dir / "no/dir/t.jsonl").string()}), "cannot write the trace file"},
      {headless({"--frame-times", (dir / "no/dir/f.txt").string()}),
       "cannot write the frame times file"},
      {{"--headless", "--assets", (dir / "no-assets").string()}, "no assets folder"},
      {{"--frames", "abc"}, "--frames needs a positive whole number"},
      {{"--wat"}, "unknown option '--wat'"},
  };
  for (const Case& c : cases) {
    Result r = run(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.expected << ": " << r.err;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
    // Exactly one newline means one complete line: no second message, and no missing line end.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.err.rfind("peekshot: ", 0), 0u) << r.err;
  }
}

TEST_F(RunnerEndToEnd, HelpAndVersionGoToStdout) {
  Result help = run({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("peekshot --headless"), std::string::npos);
  // Nothing goes to stderr, so the help can be piped or captured from stdout alone.
  EXPECT_EQ(help.err, "");
  Result version = run({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.out.rfind("peekshot ", 0), 0u);
}

TEST_F(RunnerEndToEnd, PrefsRoundTrip) {
  std::string data = (dir / "prefs-data").string();
  // Takes the arguments by value so that it can put the subcommand first and the data folder last.
  // Each call is a new process, so a value seen by a later call must have been kept on disk.
  auto prefs = [&](std::vector<std::string> args) {
    args.insert(args.begin(), "prefs");
    args.push_back("--data-dir");
    args.push_back(data);
    return run(args);
  };
  // A folder with no store yet reads as an empty one and is not an error.
  EXPECT_EQ(prefs({"dump"}).out, "{}\n");
  ASSERT_EQ(prefs({"set", "SOUND", "1"}).exitCode, 0);
  // The lowest 32-bit value is still stored as a number; in the dump below it has no quotes, while
  // BIG, one past the highest value 2147483647, does.
  ASSERT_EQ(prefs({"set", "HI_SCORE", "-2147483648"}).exitCode, 0);
  ASSERT_EQ(prefs({"set", "BIG", "2147483648"}).exitCode, 0);  // past 32 bits: a string
  ASSERT_EQ(prefs({"set", "CONTENT_1", "photo 3"}).exitCode, 0);
  // Setting a key again replaces its value, so the dump shows SOUND once, as 0.
  ASSERT_EQ(prefs({"set", "SOUND", "0"}).exitCode, 0);
  EXPECT_TRUE(fs::exists(fs::path(data) / "prefs.sqlite3"));

  Result dump = prefs({"dump"});
  EXPECT_EQ(dump.exitCode, 0);
  // The keys come out sorted by name, not in the order they were set, which makes the whole text
  // comparable.
  EXPECT_EQ(
      dump.out,
      "{\"BIG\":\"2147483648\",\"CONTENT_1\":\"photo 3\",\"HI_SCORE\":-2147483648,\"SOUND\":0}\n");
  EXPECT_EQ(prefs({"get", "CONTENT_1"}).out, "photo 3\n");
  EXPECT_EQ(prefs({"get", "SOUND"}).out, "0\n");
  // An unknown key is told apart from a stored value by exit code 1 and a message on stderr.
  Result missing = prefs({"get", "NOPE"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("no key 'NOPE'"), std::string::npos);

  ASSERT_EQ(prefs({"reset"}).exitCode, 0);
  EXPECT_EQ(prefs({"dump"}).out, "{}\n");
}

TEST_F(RunnerEndToEnd, GameRunUsesTheSameStoreAsPrefs) {
  std::string data = (dir / "data").string();
  ASSERT_EQ(run({"prefs", "set", "SOUND", "1", "--data-dir", data}).exitCode, 0);
  ASSERT_EQ(run(headless({"--frames", "2"})).exitCode, 0);
  // The value set before the game run must still be there after it: playing neither clears nor
  // replaces a stored setting.
  EXPECT_EQ(run({"prefs", "get", "SOUND", "--data-dir", data}).out, "1\n");
}

}  // namespace
}  // namespace peekshot::app
