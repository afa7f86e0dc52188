#pragma once

#include <optional>
#include <string>

#include "engine/services/gallery.h"

namespace peekshot::engine {
class Log;
}  // namespace peekshot::engine

namespace peekshot::os {

// The desktop's gallery. A phone's gallery lies beside the app's data folder; on the
// desktop that path would leave the user's home, so a gallery location resolves to the
// user's pictures folder (XDG_PICTURES_DIR, else ~/Pictures) plus the location's
// last part ("Screenshots"), or to the folder the command line gives. File managers and
// photo viewers pick up new files by themselves: there is no media index to tell.
class DesktopGallery : public engine::Gallery {
 public:
  // `folderOverride`: the folder every location resolves to (--gallery-dir); empty: the
  // pictures folder. `home`: $HOME.
  DesktopGallery(std::string folderOverride, std::string home, engine::Log& log);

  std::string folder(const std::string& location) const override;
  void scanFile(const std::string& path) override;

  // The user's pictures folder: the desktop's XDG_PICTURES_DIR as GLib reads it (unless
  // that is only the home folder, which says none is set), else ~/Pictures.
  static std::string picturesFolder(const std::string& home);
  // The same from the desktop's answer (empty: none).
  static std::string picturesFolder(const std::string& answer, const std::string& home);

 private:
  std::string m_override;
  std::string m_home;
  engine::Log& m_log;
  mutable std::optional<std::string> m_pictures;  // asked once, when first needed
};

}  // namespace peekshot::os
