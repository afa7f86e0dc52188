/*
 * Saves a screenshot to the gallery by way of a work file in the data folder. Capture validates
 * the name, removes the old work file, requests the picture and hides the buttons; SaveFile then
 * waits for the answer, settles on a folder and a free dated name, and copies the file there. Once
 * the buttons are hidden, each way out of SaveFile must show them again, which is why its failures
 * all go through fail. The player sees a short line, while the log gets the full paths and
 * reasons.
 */
#include "game/share/screen_capture_script.h"

#include <filesystem>
#include <optional>

#include "engine/core/engine.h"
#include "engine/services/file_service.h"
#include "engine/services/gallery.h"
#include "engine/services/translator.h"
#include "engine/ui/text.h"

namespace peekshot::game {

namespace {
// A work-file name from scene data stays inside the data folder.
bool plainFileName(const std::string& name) {
  // An embedded null character would cut the path short when it reaches the system as a C string,
  // so it is refused along with separators and the two dot names.
  return !name.empty() && name.size() <= 255 && name != "." && name != ".." &&
         name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}
}  // namespace

void ScreenCaptureScript::describe(engine::Describe<ScreenCaptureScript>& d) {
  using S = ScreenCaptureScript;
  d.field("UI_BUTTON_RESTART", &S::UI_BUTTON_RESTART)
      .field("UI_BUTTON_SAVE", &S::UI_BUTTON_SAVE)
      .field("SCREENSHOT_NAME", &S::SCREENSHOT_NAME)
      .field("GALLERY_PATH", &S::GALLERY_PATH)
      .field("UI_STATUS", &S::UI_STATUS)
      .field("strFileName", &S::strFileName);
  d.method("Capture", &S::Capture);
}

std::string ScreenCaptureScript::galleryFileName(const engine::LocalTime& t, int suffix) {
  // Numbers are written without leading zeros, so the names do not sort by time as plain text:
  // month 10 comes before month 9.
  std::string name = "screenshot_" + std::to_string(t.year) + "_" + std::to_string(t.month) + "_" +
                     std::to_string(t.day) + "_" + std::to_string(t.hour) + "_" +
                     std::to_string(t.minute) + "_" + std::to_string(t.second);
  if (suffix > 0) name += "_" + std::to_string(suffix);
  return name + ".png";
}

std::string ScreenCaptureScript::folderLabel(const std::string& folder) {
  // A trailing slash leaves an empty last part, so the parent is taken instead:
  // "/sdcard/DCIM/Screenshots/" gives "DCIM/Screenshots". A folder directly under the root has no
  // named parent and is shown alone, "/Pictures" as "Pictures".
  std::filesystem::path p = std::filesystem::path(folder).lexically_normal();
  if (p.filename().empty()) p = p.parent_path();
  std::filesystem::path parent = p.parent_path().filename();
  return parent.empty() || parent == "/" ? p.filename().string() : (parent / p.filename()).string();
}

void ScreenCaptureScript::showButtons(bool shown) {
  if (UI_BUTTON_RESTART) UI_BUTTON_RESTART->setActive(shown);
  if (UI_BUTTON_SAVE) UI_BUTTON_SAVE->setActive(shown);
}

// For failures after the buttons were hidden: it brings them back as well as reporting. `line` is
// for the player, `why` for the log.
void ScreenCaptureScript::fail(const std::string& line, const std::string& why) {
  engine().log().line("ScreenCaptureScript: " + why);
  showButtons(true);
  capture::showStatus(*this, UI_STATUS, line);
}

void ScreenCaptureScript::Capture() {
  engine::FileService& files = engine().services().files();
  // The early exits in Capture report directly instead of through fail, as the buttons are still
  // showing at this point.
  if (!plainFileName(SCREENSHOT_NAME)) {
    capture::showStatus(*this, UI_STATUS, capture::kCaptureFailed);
    engine().log().line("ScreenCaptureScript: SCREENSHOT_NAME is not a plain file name");
    return;
  }
  std::string path = files.persistentDataPath() + "/" + SCREENSHOT_NAME;
  // An old picture left here would otherwise be found at once and saved in place of this one.
  std::string error;
  if (files.fileExists(path) && !files.deleteFile(path, &error)) {
    capture::showStatus(*this, UI_STATUS, capture::kCaptureFailed);
    engine().log().line("ScreenCaptureScript: cannot remove the old " + path + ": " + error);
    return;
  }
  m_capture = capture::request(files, SCREENSHOT_NAME);
  // Done in the same call as the request, because the capture is of this frame and the buttons
  // must not be in it.
  showButtons(false);
  // A line left from an earlier save or share is no part of the picture either.
  if (UI_STATUS) UI_STATUS->text.clear();
  startRoutine(SaveFile(path));
}

engine::Routine ScreenCaptureScript::SaveFile(std::string screenShotPath) {
  engine::FileService& files = engine().services().files();
  engine::Gallery& gallery = engine().services().gallery();
  const double started = engine().time().time;
  // The routine holds its own reference, so a later Capture that replaces m_capture does not
  // change which answer this one waits for.
  std::shared_ptr<const capture::Pending> pending = m_capture;
  while (!pending->answered) {
    if (engine().time().time - started >= capture::kTimeoutSeconds) {
      fail(capture::kCaptureFailed, "no capture at " + screenShotPath + " after " +
                                        std::to_string(int(capture::kTimeoutSeconds)) + " s");
      co_return;
    }
    co_await engine::seconds(capture::kPollSeconds);
  }
  if (!pending->outcome.ok) {
    const std::string& why = pending->outcome.error;
    fail(std::string(capture::kCaptureFailed) + ": " + why,
         "capture to " + screenShotPath + " failed: " + why);
    co_return;
  }

  // Read once and reused for each suffix below, so all the names tried carry the same second.
  engine::LocalTime now = engine().services().clock().now();
  strFileName = galleryFileName(now);
  std::string folder = gallery.folder(GALLERY_PATH);
  if (folder.empty()) {
    fail(engine::N_("There is no gallery to save to"), "no gallery folder for " + GALLERY_PATH);
    co_return;
  }
  std::string error;
  if (!files.folderExists(folder) && !files.createFolder(folder, &error)) {
    fail(engine::tr(engine().services(), "Not saved: cannot create {}", {folderLabel(folder)}),
         "cannot create " + folder + ": " + error);
    co_return;
  }
  // The copy never overwrites: a second save in the same second takes the next free name.
  std::string target = folder + "/" + strFileName;
  // Tries the plain name, then "_1" to "_99". When "_99" is taken too, n reaches 100, passes
  // kMaxSameSecond, and the save stops without touching an existing file.
  for (int n = 1; files.fileExists(target); ++n) {
    if (n > kMaxSameSecond) {
      fail(engine::N_("Not saved: too many screenshots this second"), "no free name for " + target);
      co_return;
    }
    strFileName = galleryFileName(now, n);
    target = folder + "/" + strFileName;
  }
  // Copied off the frame's time; the rest follows in the frame the copy is done.
  auto copied = std::make_shared<std::optional<engine::FileOutcome>>();
  // The optional stays empty until the copy is answered, which lets the wait below tell "not yet"
  // from "failed".
  files.copyFile(screenShotPath, target,
                 [copied](const engine::FileOutcome& outcome) { *copied = outcome; });
  // The condition only looks at it: the routine's own reference keeps it alive.
  const std::optional<engine::FileOutcome>* outcome = copied.get();
  auto finished = engine::until([outcome] { return outcome->has_value(); });
  co_await finished;
  if (!(*copied)->ok) {
    error = (*copied)->error;
    fail(engine::tr(engine().services(), "Not saved: {}", {error}),
         "cannot copy to " + target + ": " + error);
    co_return;
  }
  // Reached only after a successful copy, so the gallery is never pointed at a file that failed to
  // arrive.
  gallery.scanFile(target);
  showButtons(true);
  capture::showStatus(*this, UI_STATUS,
                      engine::tr(engine().services(), "Saved to {}", {folderLabel(folder)}));
}

}  // namespace peekshot::game
