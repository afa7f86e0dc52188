#include "os/gallery/desktop_gallery.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/log.h"

extern char** environ;

namespace peekshot::os {

using namespace engine;

namespace fs = std::filesystem;

namespace {

// Runs `xdg-user-dir PICTURES` without a shell and returns its first line, or empty.
std::string askXdgUserDir() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char program[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* argv[] = {program, which, nullptr};
  pid_t pid = 0;
  int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (spawned == 0) {
    char buf[512];
    ssize_t n = 0;
    // A folder name is short; anything past 4 KiB is not an answer.
    while (out.size() < 4096 && (n = read(fds[0], buf, sizeof buf)) > 0)
      out.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
  }
  close(fds[0]);
  if (size_t nl = out.find('\n'); nl != std::string::npos) out.resize(nl);
  return out;
}

std::string lastPart(const std::string& location) {
  fs::path p = fs::path(location).lexically_normal();
  std::string name = p.filename().string();
  if (name.empty() || name == "." || name == "..") name = p.parent_path().filename().string();
  return name.empty() || name == ".." ? "Screenshots" : name;
}

}  // namespace

DesktopGallery::DesktopGallery(std::string folderOverride, std::string home, Log& log)
    : m_override(std::move(folderOverride)), m_home(std::move(home)), m_log(log) {
  // Lines and labels name the folder the person can find, not one relative to wherever
  // the game was started.
  std::error_code ec;
  if (!m_override.empty()) {
    fs::path absolute = fs::absolute(m_override, ec);
    if (!ec) m_override = absolute.lexically_normal().string();
    while (m_override.size() > 1 && m_override.back() == '/') m_override.pop_back();
  }
}

std::string DesktopGallery::picturesFolder(const std::string& home) {
  std::string answer = askXdgUserDir();
  auto same = [](const std::string& a, const std::string& b) {
    return fs::path(a).lexically_normal() == fs::path(b).lexically_normal();
  };
  if (!answer.empty() && fs::path(answer).is_absolute() && !same(answer, home)) return answer;
  return (fs::path(home.empty() ? "." : home) / "Pictures").string();
}

std::string DesktopGallery::folder(const std::string& location) const {
  if (!m_override.empty()) return m_override;
  if (!m_pictures) m_pictures = picturesFolder(m_home);
  return (fs::path(*m_pictures) / lastPart(location)).string();
}

void DesktopGallery::scanFile(const std::string& path) {
  m_log.line("gallery: " + path + " added; the desktop keeps no media index to tell");
}

}  // namespace peekshot::os
