#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Every test process gets dummy SDL drivers and a throw-away HOME and XDG dirs, so a
// test can never touch a developer's real preference store or log, or need a display.
int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "peekshot-test-XXXXXX").string();
  if (char* dir = mkdtemp(pattern.data())) {
    fs::path home(dir);
    for (const char* sub : {"data", "config", "cache", "state"}) fs::create_directories(home / sub);
    setenv("HOME", dir, 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
  }
  // English whatever the developer's desktop speaks; a test of a translation asks for its
  // language itself.
  setenv("LANGUAGE", "en", 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
