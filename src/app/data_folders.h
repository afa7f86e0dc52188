#pragma once

#include <string>

namespace peekshot::app {

// What the default folders depend on outside the arguments; tests pass their own.
struct CommandLineEnvironment {
  std::string xdgDataHome;      // $XDG_DATA_HOME
  std::string home;             // $HOME
  std::string assetsEnv;        // $PEEKSHOT_ASSETS
  std::string installedAssets;  // the install's assets from <exe dir>, if it exists
  std::string buildTreeAssets;  // <exe dir>/assets (a build tree links the source's), if it exists
  std::string exeDir;           // the folder of the running binary

  // The environment of this process.
  static CommandLineEnvironment current();
};

// DATA_DIR when none is given: $XDG_DATA_HOME/peekshot, else ~/.local/share/peekshot.
std::string defaultDataDir(const CommandLineEnvironment& env);
// The assets folder when none is given: $PEEKSHOT_ASSETS, else the installed one (found
// from the binary's folder by the install layout), else an `assets` folder beside the
// binary (a build tree's), else the installed path (so that the error names where assets
// were looked for).
std::string defaultAssetsDir(const CommandLineEnvironment& env);

// The preference store's file inside a data folder.
std::string preferenceStorePath(const std::string& dataDir);

}  // namespace peekshot::app
