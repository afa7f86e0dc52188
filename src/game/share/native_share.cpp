/*
 * Sends a picture of the screen and a line of text to the system's share sheet in three steps. A
 * press checks the file name, clears away the old work file and asks for a capture; a routine then
 * polls until the capture is answered or times out; Share finally builds the intent and hands it
 * over. boolIsSharing spans all three steps, so each way out, failed or done, has to lower it or
 * later presses would be refused.
 */
#include "game/share/native_share.h"

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/services/file_service.h"
#include "engine/services/file_uri.h"
#include "engine/services/preference_store.h"
#include "engine/services/share_sheet.h"
#include "engine/services/translator.h"
#include "engine/ui/text.h"
#include "game/prefs/preference_keys.h"

namespace peekshot::game {

// The quoted names are registered apart from the members, so renaming a member in C++ leaves its
// registered name as it was.
void NativeShare::describe(engine::Describe<NativeShare>& d) {
  using N = NativeShare;
  d.field("ScreenshotName", &N::ScreenshotName)
      .field("SHARE_TEXT", &N::SHARE_TEXT)
      .field("UI_STATUS", &N::UI_STATUS);
  d.method("OnButtonSharePressed", &N::OnButtonSharePressed);
}

std::string NativeShare::fillHiScore(std::string text, int hiScore) {
  static const std::string kMark = "{HI_SCORE}";
  std::string value = std::to_string(hiScore);
  // The search resumes behind the inserted digits, so replaced text is not scanned again. With
  // 1200, "Best {HI_SCORE}!" matches at 5, becomes "Best 1200!", and the next search starts at 9.
  for (size_t at = text.find(kMark); at != std::string::npos;
       at = text.find(kMark, at + value.size()))
    text.replace(at, kMark.size(), value);
  return text;
}

void NativeShare::OnButtonSharePressed() {
  ShareScreenshotWithText(fillHiScore(SHARE_TEXT, engine().store().getInt(keys::kHiScore, 0)));
}

void NativeShare::ShareScreenshotWithText(const std::string& text) {
  if (boolIsSharing) {
    capture::showStatus(*this, UI_STATUS, kStillSharing);
    return;
  }
  engine::FileService& files = engine().services().files();
  // The name is joined to the data folder below and the file there is deleted, so a name holding a
  // slash, or "..", is turned away before any path is built.
  if (ScreenshotName.empty() || ScreenshotName.find('/') != std::string::npos ||
      ScreenshotName == "..") {
    engine().log().line("NativeShare: ScreenshotName is not a plain file name");
    capture::showStatus(*this, UI_STATUS, capture::kCaptureFailed);
    return;
  }
  std::string path = files.persistentDataPath() + "/" + ScreenshotName;
  // A picture left by an earlier save or share must not be sent in place of this one.
  std::string error;
  if (files.fileExists(path) && !files.deleteFile(path, &error)) {
    engine().log().line("NativeShare: cannot remove the old " + path + ": " + error);
    capture::showStatus(*this, UI_STATUS, capture::kCaptureFailed);
    return;
  }
  m_capture = capture::request(files, ScreenshotName);
  // A line left from an earlier save or share is no part of the picture.
  if (UI_STATUS) UI_STATUS->text.clear();
  // Raised before the routine starts, because the routine's own failure paths lower it again.
  boolIsSharing = true;
  startRoutine(delayedShare(path, text));
}

engine::Routine NativeShare::delayedShare(std::string screenShotPath, std::string text) {
  const double started = engine().time().time;
  // Each look takes the newest capture: one asked for after this routine began replaces
  // the one it began with.
  while (!m_capture->answered) {
    // Measured in engine time from the routine's start. Giving up lowers the flag, so the button
    // works again after a capture that was never answered.
    if (engine().time().time - started >= capture::kTimeoutSeconds) {
      engine().log().line("NativeShare: no capture at " + screenShotPath);
      capture::showStatus(*this, UI_STATUS, capture::kCaptureFailed);
      boolIsSharing = false;
      co_return;
    }
    co_await engine::seconds(capture::kPollSeconds);
  }
  if (!m_capture->outcome.ok) {
    const std::string& why = m_capture->outcome.error;
    engine().log().line("NativeShare: capture to " + screenShotPath + " failed: " + why);
    capture::showStatus(*this, UI_STATUS, std::string(capture::kCaptureFailed) + ": " + why);
    boolIsSharing = false;
    co_return;
  }
  // The flag stays up here: Share lowers it at once if the picture is missing, otherwise when the
  // share sheet answers.
  Share(text, screenShotPath, "", "");
}

void NativeShare::Share(const std::string& shareText, const std::string& imagePath,
                        const std::string& url, const std::string& subject) {
  (void)url;
  if (!engine().services().files().fileExists(imagePath)) {
    engine().log().line("NativeShare: no picture at " + imagePath);
    capture::showStatus(*this, UI_STATUS, engine::N_("Not shared: the picture is missing"));
    boolIsSharing = false;
    return;
  }
  boolIsSharing = true;
  // A file address names an absolute path, each odd character escaped.
  std::error_code ec;
  // The error_code overload reports failure instead of throwing; the path is then sent as it was
  // given. On success lexically_normal folds any "." and ".." parts.
  std::filesystem::path absolute = std::filesystem::absolute(imagePath, ec);
  engine::ShareIntent intent;
  intent.action = kActionSend;
  intent.type = kImageType;
  intent.stream = engine::fileUri(ec ? imagePath : absolute.lexically_normal().string());
  intent.text = shareText;
  intent.chooserTitle = subject;
  // The answer can come after this component is gone, so the callback keeps a Ref it can test
  // rather than a bare this.
  engine::Ref<NativeShare> self(this);
  engine().services().share().share(intent, [self](const engine::ShareResult& result) {
    if (!self) return;
    self->boolIsSharing = false;
    // Only the first line of the message goes to the log, while the player gets all of it:
    // "Refused\nTry again" logs "Refused". Without a line break find gives npos and substr keeps
    // the whole text.
    if (!result.ok)
      self->engine().log().line("NativeShare: " +
                                result.message.substr(0, result.message.find('\n')));
    if (!result.message.empty()) capture::showStatus(*self, self->UI_STATUS, result.message);
  });
}

}  // namespace peekshot::game
