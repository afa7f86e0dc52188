// The layering, checked on the source tree as a second line behind the build (the engine's
// library links no operating-system library, so a slip there fails to link): the engine
// includes nothing above it, the game sees only the engine, the services' desktop forms
// never reach up into the game or the app, and no include climbs out of its folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace peekshot::engine {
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

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

const std::regex kSystemLibrary(
    R"(^(SDL2?/|SDL[_.]|sqlite3|curl/|gst/|glib|gio/|spng|turbojpeg|jpeglib|png\.h|libportal/))");

struct Rule {
  const char* folder;                  // under src/
  std::vector<std::string> forbidden;  // include prefixes it must not use
  bool systemLibraries;                // may it include operating-system libraries?
};

TEST(IncludeRules, EachLayerIncludesOnlyWhatIsBelowIt) {
  const Rule rules[] = {
      {"engine", {"os/", "app/", "game/"}, false},
      {"engine/core",
       {"engine/physics/", "engine/render/", "engine/ui/", "engine/input/", "engine/audio/",
        "engine/data/", "os/", "app/", "game/"},
       false},
      {"game", {"os/", "app/"}, false},
      {"os", {"app/", "game/"}, true},
  };
  for (const Rule& rule : rules) {
    std::vector<Include> includes = includesUnder(kSource / rule.folder);
    ASSERT_FALSE(includes.empty()) << rule.folder;
    for (const Include& inc : includes) {
      EXPECT_EQ(inc.target.find(".."), std::string::npos) << inc.file << " includes " << inc.target;
      for (const std::string& prefix : rule.forbidden) {
        EXPECT_FALSE(startsWith(inc.target, prefix)) << inc.file << " includes " << inc.target;
      }
      if (!rule.systemLibraries) {
        EXPECT_FALSE(std::regex_search(inc.target, kSystemLibrary))
            << inc.file << " includes " << inc.target;
      }
    }
  }
}

}  // namespace
}  // namespace peekshot::engine
