// Where a run's lines go: the log file always, stderr only with --verbose, and the
// problems a player must hear of on stderr once either way.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/binary_run.h"

namespace peekshot::test {
namespace {

class QuietLog : public BinaryRunTest {
 protected:
  // Every log line of a traced run.
  static std::vector<std::string> logLines(const fs::path& trace) {
    std::vector<std::string> lines;
    for (const nlohmann::json& frame : readTrace(trace))
      for (const auto& line : frame["log"]) lines.push_back(line.get<std::string>());
    return lines;
  }
  static int count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(QuietLog, TheLogGoesToItsFileAndToStderrOnlyWhenVerbose) {
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "--verbose" : "default");
    fs::path trace = dir / (verbose ? "verbose.jsonl" : "quiet.jsonl");
    std::vector<std::string> args = {"--frames", "90", "--trace", trace.string()};
    if (verbose) args.push_back("--verbose");
    fs::remove_all(dir / "state");
    Result r = run(headless(args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = logLines(trace);
    // The title's ads talk, so the run has lines to show.
    ASSERT_NE(std::find(lines.begin(), lines.end(), "AdLoaded"), lines.end());
    std::string file = logText();
    EXPECT_EQ(file.rfind("--- peekshot ", 0), 0u) << file;
    for (const std::string& line : lines) {
      EXPECT_NE(file.find(line + "\n"), std::string::npos) << line;
      if (verbose) {
        EXPECT_NE(r.err.find(line + "\n"), std::string::npos) << line;
      }
    }
    if (!verbose) {
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST_F(QuietLog, AStoreSetAsideIsToldOnStderrOnce) {
  for (bool verbose : {false, true}) {
    SCOPED_TRACE(verbose ? "--verbose" : "default");
    fs::remove_all(dir / "data");
    fs::create_directories(dir / "data");
    write("data/prefs.sqlite3", "this is not a database, and it is long enough to be read");
    std::vector<std::string> args = {"--frames", "3", "--ads", "off"};
    if (verbose) args.push_back("--verbose");
    Result r = run(headless(args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(count(r.err, "moved it aside"), 1) << r.err;
    if (!verbose) {
      EXPECT_EQ(r.err.rfind("peekshot: preferences: ", 0), 0u) << r.err;
      EXPECT_EQ(count(r.err, "\n"), 1) << r.err;
    }
    EXPECT_NE(logText().find("moved it aside"), std::string::npos);
  }
}

TEST_F(QuietLog, AWindowWithoutADisplayFailsWithOneLine) {
  // Not even SDL's off-screen driver, which it would fall back to by itself. The session's
  // runtime folder is there, as on a desktop, with no display's socket in it.
  fs::create_directories(dir / "run");
  Result r = run({"--assets", assets, "--data-dir", (dir / "data").string(), "--frames", "3"},
                 "XDG_RUNTIME_DIR=" + quote((dir / "run").string()) +
                     " env -u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY");
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_EQ(r.err.rfind("peekshot: no display available", 0), 0u) << r.err;
  EXPECT_EQ(count(r.err, "\n"), 1) << r.err;
  EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace peekshot::test
