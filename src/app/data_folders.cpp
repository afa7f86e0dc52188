/*
 * Works out the default folders from the environment and the place of the binary.
 * CommandLineEnvironment::current() gathers the variables and probes the disk; defaultDataDir and
 * defaultAssetsDir then choose from that struct alone, so their answers depend only on what is
 * passed in.
 */
#include "app/data_folders.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace peekshot::app {

namespace {

// From the installed binary's folder to the installed assets; the build sets it from the
// install layout it was configured with.
#ifdef PEEKSHOT_ASSETS_FROM_BINDIR
constexpr const char* kAssetsFromBinDir = PEEKSHOT_ASSETS_FROM_BINDIR;
#else
constexpr const char* kAssetsFromBinDir = "../share/peekshot/assets";
#endif

}  // namespace

CommandLineEnvironment CommandLineEnvironment::current() {
  auto env = [](const char* name) {
    // getenv gives null for an unset variable; it becomes an empty string, so unset and empty are
    // treated alike.
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  CommandLineEnvironment e;
  e.xdgDataHome = env("XDG_DATA_HOME");
  e.home = env("HOME");
  e.assetsEnv = env("PEEKSHOT_ASSETS");
  std::error_code ec;
  // If the link cannot be read, exeDir stays empty and both asset probes are skipped.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) e.exeDir = exe.parent_path().string();
  if (!e.exeDir.empty()) {
    // Resolves the dots by text alone: /usr/bin with ../share/peekshot/assets gives
    // /usr/share/peekshot/assets.
    auto installed = (std::filesystem::path(e.exeDir) / kAssetsFromBinDir).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) e.installedAssets = installed.string();
    auto beside = std::filesystem::path(e.exeDir) / "assets";
    if (std::filesystem::is_directory(beside, ec)) e.buildTreeAssets = beside.string();
  }
  return e;
}

std::string defaultDataDir(const CommandLineEnvironment& env) {
  namespace fs = std::filesystem;
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (!env.xdgDataHome.empty() && fs::path(env.xdgDataHome).is_absolute())
    return (fs::path(env.xdgDataHome) / "peekshot").string();
  // Without HOME the path starts at the current folder.
  std::string home = env.home.empty() ? "." : env.home;
  return (fs::path(home) / ".local" / "share" / "peekshot").string();
}

std::string defaultAssetsDir(const CommandLineEnvironment& env) {
  // Taken as it is, whether or not the folder exists.
  if (!env.assetsEnv.empty()) return env.assetsEnv;
  if (!env.installedAssets.empty()) return env.installedAssets;
  if (!env.buildTreeAssets.empty()) return env.buildTreeAssets;
  std::filesystem::path exeDir = env.exeDir.empty() ? "." : env.exeDir;
  return (exeDir / kAssetsFromBinDir).lexically_normal().string();
}

std::string preferenceStorePath(const std::string& dataDir) {
  // Only joins the path; nothing is created or opened.
  return (std::filesystem::path(dataDir) / "prefs.sqlite3").string();
}

}  // namespace peekshot::app
