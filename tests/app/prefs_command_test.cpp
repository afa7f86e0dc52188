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
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  fs::path file = preferenceStorePath(dir.string());
  fs::create_directories(file.parent_path());
  const std::string damaged = "SQLite format 3" + std::string(1, '\0') + std::string(5000, 'z');
  std::ofstream(file, std::ios::binary) << damaged;

  for (PrefsAction action : {PrefsAction::Dump, PrefsAction::Get}) {
    std::ostringstream out, err;
    int code = runPrefsCommand({action, "SOUND", "", dir.string()}, out, err);
    EXPECT_NE(code, kExitOk);
    EXPECT_TRUE(out.str().empty()) << out.str();
    EXPECT_NE(err.str().find("cannot read"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("left it as it is"), std::string::npos) << err.str();
  }
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged);
  size_t files = 0;
  for ([[maybe_unused]] auto& entry : fs::directory_iterator(file.parent_path())) ++files;
  EXPECT_EQ(files, 1u) << "nothing moved aside or created next to the store";
  fs::remove_all(dir);
}

}  // namespace
}  // namespace peekshot::app
