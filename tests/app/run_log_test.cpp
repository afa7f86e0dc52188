/*
 * Exercises the log file on a real disk: each fixture test gets a fresh temporary folder, logs
 * through LogFile, and most then read the bytes back. Where a file is read back, its writer has
 * already gone out of scope or was a temporary, so the checks see what a finished run leaves
 * behind. The checks cover the choice of folder, creation on the first line, the size bound with
 * its one older file, and the path where writing is impossible.
 */
#include "app/run_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace peekshot::app {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so it needs a writable buffer; the string holds the real
    // folder name only after the call.
    std::string pattern = (fs::temp_directory_path() / "peekshot-log-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    // The error_code form keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

TEST(LogFolder, FollowsXdgStateHomeElseTheHomeFolder) {
  EXPECT_EQ(defaultLogFolder("/state", "/home/me"), "/state/peekshot");
  EXPECT_EQ(defaultLogFolder("", "/home/me"), "/home/me/.local/state/peekshot");
  // A relative XDG_STATE_HOME does not count.
  EXPECT_EQ(defaultLogFolder("state", "/home/me"), "/home/me/.local/state/peekshot");
}

TEST_F(LogFileTest, MadeAtTheFirstLineInAFolderOfItsOwnAndHeadedByTheRun) {
  fs::path path = dir / "state" / "peekshot" / "peekshot.log";
  {
    LogFile log(path.string());
    EXPECT_FALSE(fs::exists(path));  // nothing logged, no file
    log.write("AdLoaded");
    log.write("Destroy");
  }
  std::string text = readAll(path);
  // rfind with position 0 can match only at the very start, so this is a "starts with" check.
  EXPECT_EQ(text.rfind("--- peekshot ", 0), 0u) << text;
  EXPECT_NE(text.find("\nAdLoaded\nDestroy\n"), std::string::npos) << text;
  // The next run adds to it.
  LogFile(path.string()).write("second run");
  // The second header directly follows the first run's last line: the file is appended to, not
  // truncated.
  EXPECT_NE(readAll(path).find("Destroy\n--- peekshot "), std::string::npos);
}

TEST_F(LogFileTest, StaysUnderItsBoundKeepingOneFileBefore) {
  fs::path path = dir / "peekshot.log";
  const uint64_t bound = 1000;
  std::string line(99, 'x');  // 100 bytes with its newline
  {
    LogFile log(path.string(), bound);
    // 34 lines of 100 bytes and a last one of 101 make 3,501 bytes, so the bound of 1,000 forces
    // several moves, and the oldest lines are lost since only one earlier file is kept. The "!"
    // marks the newest line, which must end up in the current file.
    for (int i = 0; i < 35; ++i) log.write(line + (i == 34 ? "!" : ""));
  }
  EXPECT_LE(fs::file_size(path), bound);
  EXPECT_LE(fs::file_size(path.string() + ".1"), bound);
  EXPECT_FALSE(fs::exists(path.string() + ".2"));
  EXPECT_NE(readAll(path).find(line + "!"), std::string::npos);
  // A file over the bound from an earlier run moves aside before the first line.
  std::ofstream(path, std::ios::app) << std::string(bound, 'y');
  LogFile(path.string(), bound).write("fresh");
  EXPECT_NE(readAll(path.string() + ".1").find(std::string(bound, 'y')), std::string::npos);
  EXPECT_NE(readAll(path).find("fresh"), std::string::npos);
}

TEST_F(LogFileTest, AFileThatCannotBeWrittenDropsTheLines) {
  // A plain file stands where the log's folder would have to be, so creating the log fails
  // whatever the user's permissions are.
  fs::path blocker = dir / "file";
  std::ofstream(blocker) << "not a folder";
  LogFile log((blocker / "peekshot.log").string());
  log.write("lost");
  EXPECT_NE(log.problem().find("cannot write the log file"), std::string::npos);
}

}  // namespace
}  // namespace peekshot::app
