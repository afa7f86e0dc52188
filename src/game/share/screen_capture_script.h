#pragma once

#include <memory>
#include <string>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/services/local_clock.h"
#include "game/share/capture_status.h"

namespace peekshot::engine {
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

// Saves what is on the screen into the gallery: the save button's Capture takes a
// screenshot into a work file in the data folder (with the restart and save buttons
// hidden in that very frame), and SaveFile copies it into the gallery under the date and
// time once the files service says it is in place.
class ScreenCaptureScript : public engine::Component {
 public:
  engine::Ref<engine::Object> UI_BUTTON_RESTART;
  engine::Ref<engine::Object> UI_BUTTON_SAVE;
  std::string SCREENSHOT_NAME = "screenshot.png";
  // Where a phone keeps its gallery, relative to the data folder; the gallery service
  // resolves it for the system the game runs on.
  std::string GALLERY_PATH = "/../../../../DCIM/Screenshots";
  // One line for the player: where the picture went, or why it did not. May be unset.
  engine::Ref<engine::Text> UI_STATUS;
  std::string strFileName;

  // A second save within one second gets "_1", "_2", ... after the time; past this many
  // the save gives up rather than overwrite.
  static constexpr int kMaxSameSecond = 99;

  static void describe(engine::Describe<ScreenCaptureScript>& d);

  void Capture();
  engine::Routine SaveFile(std::string screenShotPath);

  // "screenshot_2024_3_7_9_5_2.png" for 7 March 2024 at 09:05:02; with `suffix` n > 0,
  // "screenshot_2024_3_7_9_5_2_n.png".
  static std::string galleryFileName(const engine::LocalTime& t, int suffix = 0);
  // How the player knows the folder: its last two parts ("Pictures/Screenshots").
  static std::string folderLabel(const std::string& folder);

 private:
  void showButtons(bool shown);
  void fail(const std::string& line, const std::string& why);
  // The capture SaveFile waits for.
  std::shared_ptr<const capture::Pending> m_capture;
};

}  // namespace peekshot::game
