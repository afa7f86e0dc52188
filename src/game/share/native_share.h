#pragma once

#include <memory>
#include <string>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "game/share/capture_status.h"

namespace peekshot::engine {
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

// Shares a picture of the screen with a line of text through the system's share sheet:
// captures the screen into a work file, waits until the files service has placed it, and
// sends it as the
// stream of a send intent with the text as its extra.
class NativeShare : public engine::Component {
 public:
  std::string ScreenshotName = "screenshot.png";
  // The share button's text; "{HI_SCORE}" in it becomes the stored hi-score.
  std::string SHARE_TEXT;
  // One line for the player about how the share went. May be unset.
  engine::Ref<engine::Text> UI_STATUS;

  // From a press until the system has taken the picture or refused it: a press meanwhile
  // starts nothing and only says that a share is under way.
  bool boolIsSharing = false;

  static constexpr const char* kActionSend = "android.intent.action.SEND";
  static constexpr const char* kStillSharing = "Still sharing the last picture";
  static constexpr const char* kImageType = "image/png";

  static void describe(engine::Describe<NativeShare>& d);

  // The share button: SHARE_TEXT with the hi-score filled in, to ShareScreenshotWithText.
  void OnButtonSharePressed();
  void ShareScreenshotWithText(const std::string& text);
  engine::Routine delayedShare(std::string screenShotPath, std::string text);
  // Sends an existing picture at once; `url` is accepted and not used.
  void Share(const std::string& shareText, const std::string& imagePath, const std::string& url,
             const std::string& subject);

  // `text` with each "{HI_SCORE}" replaced by `hiScore`.
  static std::string fillHiScore(std::string text, int hiScore);

 private:
  // The newest capture: a share pressed again while one waits sends the newer picture
  // (the newer capture replaces the older one in the same work file).
  std::shared_ptr<const capture::Pending> m_capture;
};

}  // namespace peekshot::game
