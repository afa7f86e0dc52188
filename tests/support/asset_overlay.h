#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace peekshot::test {

// An assets folder made of the game's own pictures, sounds, fonts and templates (linked,
// not copied) with scenes of the test's choosing: for fixtures and doc examples that use
// the game's assets but are not scenes of the game.
class AssetOverlay {
 public:
  AssetOverlay()
      : m_root(std::filesystem::temp_directory_path() /
               ("peekshot-overlay-" + std::to_string(getpid()) + "-" + std::to_string(++count()))) {
    namespace fs = std::filesystem;
    const fs::path assets(PEEKSHOT_SOURCE_ASSETS);
    fs::remove_all(m_root);
    fs::create_directories(m_root / "scenes");
    for (const char* sub : {"sprites", "fonts", "sounds", "music", "templates", "input"})
      fs::create_directory_symlink(assets / sub, m_root / sub);
  }
  ~AssetOverlay() { std::filesystem::remove_all(m_root); }
  AssetOverlay(const AssetOverlay&) = delete;
  AssetOverlay& operator=(const AssetOverlay&) = delete;

  const std::filesystem::path& root() const { return m_root; }
  void write(const std::filesystem::path& relative, const std::string& text) const {
    std::ofstream(m_root / relative) << text;
  }
  // A folder of its own instead of the game's (for templates of a test's choosing).
  void replace(const char* sub) const {
    std::filesystem::remove(m_root / sub);
    std::filesystem::create_directories(m_root / sub);
  }

 private:
  static int& count() {
    static int n = 0;
    return n;
  }
  std::filesystem::path m_root;
};

}  // namespace peekshot::test
