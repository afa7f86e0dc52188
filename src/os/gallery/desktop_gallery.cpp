/*
 * Turns a gallery location into a desktop folder and logs each file added to it. The constructor
 * settles the override once; folder() returns it whole if set, and otherwise joins the pictures
 * folder, looked up on the first call and kept, with the location's last part.
 */
#include "os/gallery/desktop_gallery.h"

#include <glib.h>

#include <filesystem>

#include "engine/core/log.h"

namespace peekshot::os {

using namespace engine;

namespace fs = std::filesystem;

namespace {

std::string lastPart(const std::string& location) {
  // Normalising first resolves inner dots, and a trailing slash leaves an empty filename, so
  // "/data/Shots/" gives "Shots" through its parent. "", "/" and "../.." give "Screenshots", so
  // the result can't climb out of the pictures folder.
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
    // If the path can't be made absolute, the override stays as given.
    if (!ec) m_override = absolute.lexically_normal().string();
    while (m_override.size() > 1 && m_override.back() == '/') m_override.pop_back();
  }
}

std::string DesktopGallery::picturesFolder(const std::string& home) {
  // GLib reads XDG_PICTURES_DIR from user-dirs.dirs in the user's config folder, once.
  const char* answer = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES);
  return picturesFolder(answer ? answer : "", home);
}

std::string DesktopGallery::picturesFolder(const std::string& answer, const std::string& home) {
  auto normal = [](const std::string& p) {
    // Drops a trailing slash, so "/home/u/" equals "/home/u"; the root keeps its own.
    fs::path n = fs::path(p).lexically_normal();
    return n.has_filename() || n == n.root_path() ? n : n.parent_path();
  };
  auto same = [&](const std::string& a, const std::string& b) { return normal(a) == normal(b); };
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
