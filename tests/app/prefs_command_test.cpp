/*
 * Runs the prefs command in-process against real stores in temporary folders. Options and streams
 * go in, and an exit code and text come out, so output, errors and piped input can be checked
 * without starting a program. Each test that touches the disk makes its own folder and removes it
 * at the end.
 */
#include "app/prefs_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace peekshot::app {

namespace {

TEST(PrefsCommand, OnlyPlainDecimal32BitValuesAreStoredAsIntegers) {
  struct Case {
    const char* text;
    std::optional<int> expected;
  };
  // An empty optional means the text is not an integer by this rule. The limits are those of 32
  // bits: 2147483647 fits and 2147483648 does not. Leading zeros are accepted, so "007" becomes 7.
  const Case cases[] = {
      {"0", 0},
      {"1", 1},
      {"-7", -7},
      {"007", 7},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648},
      {"2147483648", {}},
      {"-2147483649", {}},
      {"", {}},
      {"-", {}},
      {"+5", {}},
      {" 5", {}},
      {"5 ", {}},
      {"1e3", {}},
      {"0x10", {}},
      {"3.0", {}},
      {"abc", {}},
      {"--1", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(parseStoredInteger(c.text), c.expected) << '"' << c.text << '"';
}

TEST(PrefsCommand, ReadingAStoreThatDoesNotReadFailsAndLeavesTheFileAlone) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "prefs-cmd-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the string must be writable and afterwards
  // holds the folder's real name.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  fs::path file = preferenceStorePath(dir.string());
  fs::create_directories(file.parent_path());
  // The first 16 bytes are a genuine SQLite header, zero byte included, so the file looks like a
  // database until the filler after it is read.
  const std::string damaged = "SQLite format 3" + std::string(1, '\0') + std::string(5000, 'z');
  std::ofstream(file, std::ios::binary) << damaged;

  for (PrefsAction action : {PrefsAction::Dump, PrefsAction::Get}) {
    std::ostringstream out, err;
    int code = runPrefsCommand({action, "SOUND", "", dir.string(), ""}, out, err);
    EXPECT_NE(code, kExitOk);
    EXPECT_TRUE(out.str().empty()) << out.str();
    EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("left it as it is"), std::string::npos) << err.str();
  }
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
  // Counting the entries also catches a journal or a renamed copy that the byte comparison would
  // miss.
  size_t files = 0;
  for ([[maybe_unused]] auto& entry : fs::directory_iterator(file.parent_path())) ++files;
  EXPECT_EQ(files, 1u) << "nothing moved aside or created next to the store";
  fs::remove_all(dir);
}

TEST(PrefsCommand, SetTakesAFullSlotFromAFileOrStandardInput) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "prefs-cmd-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  // A 256 x 256 slot of noise is far past what Linux lets one argument hold (128 KiB).
  std::string slot(400 * 1024, 'A');
  // 7919 leaves 23 when divided by 28 and shares no factor with it, so the index visits all 28
  // characters before repeating.
  for (size_t i = 0; i < slot.size(); ++i) slot[i] = "ABCDEFGHabcdefgh0123456789+/"[i * 7919 % 28];
  std::ofstream(dir / "slot.txt", std::ios::binary) << slot << "\n";
  auto run = [&](const std::string& key, const std::string& file, std::istream& in) {
    std::ostringstream out, err;
    PrefsOptions o{PrefsAction::Set, key, "", dir.string(), file};
    int code = runPrefsCommand(o, out, err, in);
    return std::pair{code, err.str()};
  };
  std::istringstream none;
  EXPECT_EQ(run("CAMERA_IMAGE_3", (dir / "slot.txt").string(), none).first, kExitOk);
  std::istringstream piped("42\n");
  EXPECT_EQ(run("SCORE", "-", piped).first, kExitOk);
  auto [missing, why] = run("CAMERA_IMAGE_4", (dir / "nope.txt").string(), none);
  EXPECT_NE(missing, kExitOk);
  EXPECT_NE(why.find("cannot read"), std::string::npos) << why;

  std::ostringstream out, err;
  runPrefsCommand({PrefsAction::Get, "CAMERA_IMAGE_3", "", dir.string(), ""}, out, err);
  // Get adds one line break of its own, so exactly one is expected here.
  EXPECT_EQ(out.str(), slot + "\n") << "the file's last line break is not part of the value";
  std::ostringstream score;
  runPrefsCommand({PrefsAction::Dump, "", "", dir.string(), ""}, score, err);
  EXPECT_NE(score.str().find("\"SCORE\":42"), std::string::npos)
      << "an integer, by the rule of VALUE";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace peekshot::app
