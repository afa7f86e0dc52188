// The layering the code relies on, checked on the source tree: the engine core stands on
// nothing else of the platform, and game code sees no library of the operating system.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace peekshot::platform {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(PEEKSHOT_SOURCE_ASSETS) / ".." / "src";

struct Include {
  std::string file;  // relative to src/
  std::string target;
};

std::vector<Include> includesUnder(const fs::path& folder) {
  std::vector<Include> out;
  std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::string ext = entry.path().extension().string();
    if (ext != ".h" && ext != ".cpp") continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, include))
        out.push_back({fs::relative(entry.path(), kSource).string(), m[1]});
  }
  return out;
}

TEST(IncludeRules, TheCoreIncludesNoOtherPlatformFolder) {
  std::vector<Include> includes = includesUnder(kSource / "platform" / "core");
  ASSERT_FALSE(includes.empty());
  for (const Include& inc : includes) {
    // A path climbing out of the folder would slip past the check below.
    EXPECT_EQ(inc.target.find(".."), std::string::npos) << inc.file << " includes " << inc.target;
    if (inc.target.rfind("platform/", 0) != 0) continue;
    EXPECT_EQ(inc.target.rfind("platform/core/", 0), 0u) << inc.file << " includes " << inc.target;
  }
}

TEST(IncludeRules, GameCodeIncludesNoOperatingSystemLibrary) {
  static const std::regex kSystemLibrary(
      R"(^(SDL2?/|SDL[_.]|sqlite3|curl/|gst/|glib|gio/|spng|turbojpeg|jpeglib|png\.h))");
  int files = 0;
  for (const auto& entry : fs::directory_iterator(kSource)) {
    if (entry.path().filename() == "platform") continue;
    std::vector<Include> includes =
        entry.is_directory() ? includesUnder(entry.path()) : std::vector<Include>{};
    if (entry.path().filename() == "main.cpp") {
      std::ifstream in(entry.path());
      std::string line;
      std::smatch m;
      std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
      while (std::getline(in, line))
        if (std::regex_search(line, m, include)) includes.push_back({"main.cpp", m[1]});
    }
    for (const Include& inc : includes) {
      ++files;
      EXPECT_FALSE(std::regex_search(inc.target, kSystemLibrary))
          << inc.file << " includes " << inc.target;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace peekshot::platform
