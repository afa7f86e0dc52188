// The layering, checked on the source tree as a second line behind the build (the engine's
// library links no operating-system library, so a slip there fails to link): the engine
// includes nothing above it, the game sees only the engine, the services' desktop forms
// never reach up into the game or the app, no include climbs out of its folder, and the
// game's folders stand in layers with no circle among them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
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

// The game's folders, each over the ones it may include: the preference keys at the bottom,
// the round (what the actors and the ads share with the scene's controller) under the ads,
// the stage and the player, the shell (the controller itself) and the demo pilot at the top.
const std::map<std::string, std::set<std::string>> kGameLayers = {
    {"prefs", {}},
    {"share", {"prefs"}},
    {"audio", {"prefs"}},
    {"round", {"prefs", "audio"}},
    {"ads", {"prefs", "round"}},
    {"stage", {"prefs", "audio", "round"}},
    {"photo", {"prefs", "ads", "round"}},
    {"player", {"prefs", "audio", "round", "stage", "photo"}},
    {"shell", {"prefs", "ads", "audio", "round", "stage", "photo", "player"}},
    {"pilot", {"prefs", "ads", "audio", "round", "stage", "photo", "player", "shell"}},
};

// Which game folders each game folder includes ("game/x/..." from a file under game/y/).
std::map<std::string, std::set<std::string>> gameFolderGraph() {
  std::map<std::string, std::set<std::string>> graph;
  for (const Include& inc : includesUnder(kSource / "game")) {
    fs::path file(inc.file);  // game/<folder>/<file>
    auto part = file.begin();
    if (std::distance(file.begin(), file.end()) < 3) continue;  // the game's own root
    std::string from = (++part)->string();
    graph[from];
    if (!startsWith(inc.target, "game/")) continue;
    fs::path target(inc.target);
    if (std::distance(target.begin(), target.end()) < 3) continue;
    std::string to = std::next(target.begin())->string();
    if (to != from) graph[from].insert(to);
  }
  return graph;
}

TEST(IncludeRules, GameFoldersIncludeOnlyTheLayersBelowThem) {
  for (const auto& [folder, targets] : gameFolderGraph()) {
    auto layer = kGameLayers.find(folder);
    ASSERT_NE(layer, kGameLayers.end()) << "game/" << folder << " has no place in the layers";
    for (const std::string& target : targets)
      EXPECT_TRUE(layer->second.count(target))
          << "game/" << folder << " includes game/" << target << ", which is not below it";
  }
}

TEST(IncludeRules, NoCircleAmongGameFolders) {
  // A depth-first walk: a folder met again while still on the path closes a circle.
  const auto graph = gameFolderGraph();
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    auto edges = graph.find(folder);
    if (edges != graph.end())
      for (const std::string& next : edges->second) {
        if (state[next] == 1) {
          std::string circle;
          for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
            circle += *at + " -> ";
          ADD_FAILURE() << "the game's folders include each other in a circle: " << circle << next;
        } else if (state[next] == 0) {
          visit(next);
        }
      }
    path.pop_back();
    state[folder] = 2;
  };
  for (const auto& [folder, targets] : graph)
    if (state[folder] == 0) visit(folder);
}

}  // namespace
}  // namespace peekshot::engine
