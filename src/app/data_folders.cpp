#include "app/data_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace peekshot::app {

CommandLineEnvironment CommandLineEnvironment::current() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  CommandLineEnvironment e;
  e.xdgDataHome = env("XDG_DATA_HOME");
  e.home = env("HOME");
  e.assetsEnv = env("PEEKSHOT_ASSETS");
  std::error_code ec;
#ifdef PEEKSHOT_SOURCE_ASSETS
  if (std::filesystem::is_directory(PEEKSHOT_SOURCE_ASSETS, ec))
    e.sourceAssets = PEEKSHOT_SOURCE_ASSETS;
#endif
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) e.exeDir = exe.parent_path().string();
  if (!e.exeDir.empty()) {
    auto installed = (std::filesystem::path(e.exeDir) / ".." / "share" / "peekshot" / "assets")
                         .lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) e.installedAssets = installed.string();
  }
  return e;
}

std::string defaultDataDir(const CommandLineEnvironment& env) {
  namespace fs = std::filesystem;
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (!env.xdgDataHome.empty() && fs::path(env.xdgDataHome).is_absolute())
    return (fs::path(env.xdgDataHome) / "peekshot").string();
  std::string home = env.home.empty() ? "." : env.home;
  return (fs::path(home) / ".local" / "share" / "peekshot").string();
}

std::string defaultAssetsDir(const CommandLineEnvironment& env) {
  if (!env.assetsEnv.empty()) return env.assetsEnv;
  if (!env.installedAssets.empty()) return env.installedAssets;
  if (!env.sourceAssets.empty()) return env.sourceAssets;
  std::filesystem::path exeDir = env.exeDir.empty() ? "." : env.exeDir;
  return (exeDir / ".." / "share" / "peekshot" / "assets").lexically_normal().string();
}

std::string preferenceStorePath(const std::string& dataDir) {
  return (std::filesystem::path(dataDir) / "prefs.sqlite3").string();
}

}  // namespace peekshot::app
