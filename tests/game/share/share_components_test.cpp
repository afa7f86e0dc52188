/*
 * Checks saving a screenshot to the gallery and sharing one, with files, clock, gallery and share
 * dialog replaced by in-memory fakes. Both paths remove the old work file, request a capture, wait
 * over several frames for the new picture, and then either copy it under a dated name or send an
 * intent. The tests therefore look at the state right after the call and again after some steps.
 * Both components write to the same status line, and a failure at any tested stage must show
 * there, bring the buttons back after a save and leave nothing scanned or sent.
 */
#include <gtest/gtest.h>

#include "engine/services/file_uri.h"
#include "engine/ui/text.h"
#include "game/prefs/preference_keys.h"
#include "game/share/capture_status.h"
#include "game/share/native_share.h"
#include "game/share/screen_capture_script.h"
#include "support/game_fixture.h"

namespace peekshot::game {

using namespace engine;
using namespace os;
namespace {

using engine::LocalTime;
using engine::Object;

// Where a capture lands. Saving and sharing both use this path, so a leftover picture here could
// be mistaken for the new one.
constexpr const char* kWork = "/data/screenshot.png";
// The fake gallery root set in the fixture, followed by the album folder that the status line
// names.
constexpr const char* kGallery = "/pictures/DCIM/Screenshots";
// 5 s of polling at 30 frames per second, and a little more.
constexpr int kPastTimeout = 160;

// The result screen as its scene data lays it out: two buttons, a status line, and the
// object carrying both components. Files live in memory; the gallery under /pictures.
class ShareTest : public test::GameFixture {
 protected:
  // References are set before initialise(), as loaded scene data would have them. The gallery root
  // and the clock are set before the scene opens; the fixed time, 2024-3-7 9:05:02, makes the
  // names of saved pictures predictable.
  ShareTest() {
    scenes.add("Share", [this](engine::Engine& e, engine::Scene& s) {
      Object& restart = e.createObject("BUTTON_RESTART", &s);
      Object& save = e.createObject("BUTTON_SAVE", &s);
      Object& status = e.createObject("TEXT_STATUS", &s);
      auto& text = status.add<engine::Text>();
      Object& share = e.createObject("SHARE", &s);
      auto& c = share.add<ScreenCaptureScript>();
      c.UI_BUTTON_RESTART.reset(&restart);
      c.UI_BUTTON_SAVE.reset(&save);
      c.UI_STATUS.reset(&text);
      auto& n = share.add<NativeShare>();
      n.SHARE_TEXT = "My hi-score: {HI_SCORE}";
      n.UI_STATUS.reset(&text);
      for (Object* o : {&restart, &save, &status, &share}) e.initialise(*o);
    });
    services.gallery.root = "/pictures";
    services.clock.set({2024, 3, 7, 9, 5, 2});
    open("Share");
    engine.step();
  }
  ScreenCaptureScript& capture() { return *engine.findComponent<ScreenCaptureScript>(); }
  NativeShare& share() { return *engine.findComponent<NativeShare>(); }
  bool buttonsShown() {
    // Hidden objects are not found by name; the references still reach them.
    return capture().UI_BUTTON_RESTART->activeSelf() && capture().UI_BUTTON_SAVE->activeSelf();
  }
  std::string status() { return capture().UI_STATUS->text; }
  // Presses save and lets the routine run to its end.
  void save() {
    capture().Capture();
    steps(5);
  }
  test::FakeFileService& files = services.files;
};

TEST_F(ShareTest, SaveDeletesTheOldWorkFileCapturesWithoutButtonsAndCopiesTheNewPicture) {
  files.files[kWork] = "old picture";
  files.folders.insert(kGallery);
  capture().UI_STATUS->text = "Saved to DCIM/Screenshots";
  // No frame runs before the next checks: clearing the status, deleting the old file, hiding the
  // buttons and requesting the capture must all happen inside this call, or the captured frame
  // would show them.
  capture().Capture();
  EXPECT_EQ(status(), "") << "an old line is no part of the picture";
  ASSERT_EQ(files.captures, std::vector<std::string>{"screenshot.png"});
  EXPECT_FALSE(files.oldFileAtCapture[0]) << "the old picture was still there when capturing";
  EXPECT_FALSE(buttonsShown()) << "the buttons must be hidden in the captured frame";

  steps(5);
  std::string copy = std::string(kGallery) + "/screenshot_2024_3_7_9_5_2.png";
  ASSERT_TRUE(files.fileExists(copy));
  EXPECT_EQ(files.files[copy], "new picture");
  // The gallery is told about the dated copy, not about the work file.
  EXPECT_EQ(services.gallery.scanned, std::vector<std::string>{copy});
  EXPECT_TRUE(files.fileExists(kWork)) << "the work file stays for the next capture to delete";
  EXPECT_TRUE(buttonsShown());
  EXPECT_EQ(status(), "Saved to DCIM/Screenshots");
  EXPECT_EQ(files.foldersCreated, 0) << "an existing gallery folder is reused";

  // The confirmation goes after a while; the buttons stay.
  steps(int(capture::kStatusSeconds * 30) + 2);
  EXPECT_EQ(status(), "");
  EXPECT_TRUE(buttonsShown());
}

// DCIM and Screenshots are both missing, yet one create call must make the two of them. The second
// save finds the folder and makes no further call.
TEST_F(ShareTest, AMissingGalleryFolderIsCreatedWithItsParents) {
  save();
  EXPECT_EQ(files.foldersCreated, 1);
  EXPECT_TRUE(files.folderExists("/pictures/DCIM"));
  EXPECT_TRUE(files.fileExists(std::string(kGallery) + "/screenshot_2024_3_7_9_5_2.png"));
  save();
  EXPECT_EQ(files.foldersCreated, 1);
}

TEST_F(ShareTest, GalleryNamesCarryEveryDatePartWithoutLeadingZeros) {
  struct Case {
    LocalTime time;
    const char* name;
  };
  const Case cases[] = {
      {{2024, 3, 7, 9, 5, 2}, "screenshot_2024_3_7_9_5_2.png"},
      {{2024, 12, 1, 0, 0, 9}, "screenshot_2024_12_1_0_0_9.png"},
      {{2025, 10, 31, 23, 59, 58}, "screenshot_2025_10_31_23_59_58.png"},
  };
  // Each case has its own time, so no name collides with an earlier one and no suffix is added.
  for (const Case& c : cases) {
    services.clock.set(c.time);
    save();
    EXPECT_EQ(capture().strFileName, c.name);
    EXPECT_TRUE(files.fileExists(std::string(kGallery) + "/" + c.name)) << c.name;
  }
}

// The picture's content changes between saves, so the checks show that a later save in the same
// second neither overwrites nor repeats an earlier one. The first copy has the plain name, the
// next ones get _1 and _2, and a new second starts again without a suffix.
TEST_F(ShareTest, SavesInOneSecondGetASuffixAndSavesInTwoSecondsTwoNames) {
  save();
  files.picture = "second";
  save();
  files.picture = "third";
  save();
  services.clock.set({2024, 3, 7, 9, 5, 3});
  save();
  const std::string g = kGallery;
  EXPECT_EQ(files.files[g + "/screenshot_2024_3_7_9_5_2.png"], "new picture");
  EXPECT_EQ(files.files[g + "/screenshot_2024_3_7_9_5_2_1.png"], "second");
  EXPECT_EQ(files.files[g + "/screenshot_2024_3_7_9_5_2_2.png"], "third");
  EXPECT_TRUE(files.fileExists(g + "/screenshot_2024_3_7_9_5_3.png"));
  EXPECT_EQ(services.gallery.scanned.size(), 4u);
}

TEST_F(ShareTest, ACaptureThatNeverAppearsGivesTheButtonsBackAfterFiveSeconds) {
  files.captureWorks = false;
  capture().Capture();
  steps(140);  // 4.7 s: still waiting
  EXPECT_FALSE(buttonsShown());
  // 160 frames in all are about 5.3 s, just past the five-second limit.
  steps(kPastTimeout - 140);
  EXPECT_TRUE(buttonsShown());
  EXPECT_EQ(status(), capture::kCaptureFailed);
  EXPECT_TRUE(services.gallery.scanned.empty());
}

TEST_F(ShareTest, ACaptureTheServiceReportsFailedEndsTheWaitAtOnce) {
  files.captureError = "the disk is full";
  capture().Capture();
  steps(5);
  EXPECT_TRUE(buttonsShown()) << "no five-second wait for a file that will not come";
  EXPECT_EQ(status(), "The screenshot could not be taken: the disk is full");
  EXPECT_TRUE(services.gallery.scanned.empty());
  // The reason goes to the log as well as to the status line.
  EXPECT_NE(engine.log().all().back().find("the disk is full"), std::string::npos);

  // Sharing uses the same capture and must fail the same way: no intent, the same line, and the
  // sharing flag released so that a later tap is not turned away.
  share().ShareScreenshotWithText("x");
  steps(5);
  EXPECT_TRUE(services.share.intents.empty());
  EXPECT_EQ(status(), "The screenshot could not be taken: the disk is full");
  EXPECT_FALSE(share().boolIsSharing);
}

// The member pointer selects which fake operation fails. A copy error is shown with the system's
// reason, while a folder error names the folder instead.
TEST_F(ShareTest, AFailedCopyOrFolderSaysSoAndNothingClaimsSuccess) {
  struct Case {
    std::string test::FakeFileService::*error;
    const char* shown;
  };
  const Case cases[] = {
      {&test::FakeFileService::copyError, "Not saved: No space left on device"},
      {&test::FakeFileService::createError, "Not saved: cannot create DCIM/Screenshots"},
  };
  for (const Case& c : cases) {
    // The fake files live through the whole loop, so the previous error is cleared and the gallery
    // folder removed; without that the second case would not need to create a folder and could not
    // fail there.
    files.copyError.clear();
    files.createError.clear();
    files.folders = {"/data"};
    files.*c.error = "No space left on device";
    save();
    EXPECT_EQ(status(), c.shown);
    EXPECT_TRUE(buttonsShown());
    EXPECT_TRUE(services.gallery.scanned.empty());
  }
}

// While the old file remains, its presence cannot tell a finished capture from the previous
// picture. The save must stop before requesting a capture, or the old picture could reach the
// gallery as a new one.
TEST_F(ShareTest, AnOldWorkFileThatCannotBeRemovedStopsTheSave) {
  files.files[kWork] = "old picture";
  files.deleteError = "permission denied";
  capture().Capture();
  steps(5);
  EXPECT_TRUE(files.captures.empty());
  EXPECT_TRUE(buttonsShown());
  EXPECT_EQ(status(), capture::kCaptureFailed);
  EXPECT_TRUE(services.gallery.scanned.empty());
}

TEST_F(ShareTest, ShareSendsTheFreshCaptureWithTheTextUnchanged) {
  for (std::string text : {std::string("I scored 42 — #1 & 100%!"), std::string()}) {
    // Each pass starts without intents and with an old work file, so the single intent and the
    // replaced content belong to this share.
    services.share.intents.clear();
    files.files[kWork] = "old picture";
    share().ShareScreenshotWithText(text);
    EXPECT_FALSE(files.oldFileAtCapture.back());
    EXPECT_TRUE(services.share.intents.empty()) << "sent before the capture exists";
    steps(5);
    ASSERT_EQ(services.share.intents.size(), 1u);
    const engine::ShareIntent& i = services.share.intents[0];
    EXPECT_EQ(i.action, "android.intent.action.SEND");
    EXPECT_EQ(i.type, "image/png");
    EXPECT_EQ(i.stream, "file:///data/screenshot.png");
    // The text goes out as it was given; unlike the stream address it is not escaped, so #, & and
    // % stay as they are.
    EXPECT_EQ(i.text, text);
    EXPECT_EQ(i.chooserTitle, "");
    EXPECT_EQ(files.files[kWork], "new picture");
  }
}

TEST_F(ShareTest, TheShareButtonSendsTheStoredHiScore) {
  // Stored after the scene has opened: the placeholder in SHARE_TEXT is filled with the value at
  // the time of the tap.
  store.setInt(keys::kHiScore, 1234);
  share().OnButtonSharePressed();
  steps(5);
  ASSERT_EQ(services.share.intents.size(), 1u);
  EXPECT_EQ(services.share.intents[0].text, "My hi-score: 1234");
}

TEST_F(ShareTest, TwoShareTapsStartOneShareAndTheSecondOnlySaysSo) {
  share().OnButtonSharePressed();
  share().OnButtonSharePressed();
  // Still in the frame of the first tap. A second capture here would delete the work file that the
  // first share is waiting for.
  EXPECT_EQ(files.captures.size(), 1u);
  EXPECT_EQ(status(), NativeShare::kStillSharing);
  steps(5);
  ASSERT_EQ(services.share.intents.size(), 1u);
  // Once the system has the picture, a tap shares again.
  share().OnButtonSharePressed();
  steps(5);
  EXPECT_EQ(services.share.intents.size(), 2u);
}

// With a path given there is nothing to capture, so the intent must exist without a single step.
// The third argument, an address, appears nowhere in it.
TEST_F(ShareTest, ShareWithAnExistingPictureSendsAtOnceAndIgnoresTheAddress) {
  files.files["/data/my pic#1.png"] = "picture";
  share().Share("hello", "/data/my pic#1.png", "https://ignored.example/", "Pick one");
  ASSERT_EQ(services.share.intents.size(), 1u);
  // A bare # in a URI starts a fragment and would cut the file name short, so it becomes %23 and
  // the space %20.
  EXPECT_EQ(services.share.intents[0].stream, "file:///data/my%20pic%231.png");
  EXPECT_EQ(services.share.intents[0].chooserTitle, "Pick one");
  EXPECT_TRUE(files.captures.empty());

  share().Share("hello", "/data/missing.png", "", "");
  EXPECT_EQ(services.share.intents.size(), 1u) << "a missing picture is not sent";
  EXPECT_EQ(status(), "Not shared: the picture is missing");
}

TEST_F(ShareTest, AShareThatTheSystemRefusesShowsWhy) {
  services.share.result = {false, "Not shared: no share dialog here"};
  share().ShareScreenshotWithText("x");
  steps(5);
  // The service's own message is shown unchanged.
  EXPECT_EQ(status(), "Not shared: no share dialog here");
}

TEST_F(ShareTest, AShareWhoseCaptureNeverAppearsGivesUpWithALine) {
  files.captureWorks = false;
  share().ShareScreenshotWithText("x");
  steps(kPastTimeout);
  EXPECT_TRUE(services.share.intents.empty());
  EXPECT_EQ(status(), capture::kCaptureFailed);
}

// The slash keeps separating folders, and the percent sign itself becomes %25 so it cannot be read
// as the start of an escape. Other characters are escaped byte by byte: ü is two bytes in UTF-8
// and gives %C3%BC.
TEST(FileUri, EscapesEverythingButUnreservedCharactersAndSeparators) {
  EXPECT_EQ(engine::fileUri("/home/a/screenshot.png"), "file:///home/a/screenshot.png");
  EXPECT_EQ(engine::fileUri("/a b/#c%d?e/ü~_-.png"), "file:///a%20b/%23c%25d%3Fe/%C3%BC~_-.png");
}

}  // namespace
}  // namespace peekshot::game
