// The photo list and the save list on the real Menu scene.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/core/base64.h"
#include "engine/services/image_codec.h"
#include "engine/ui/text.h"
#include "menu_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

// Runs on the real Menu scene. The helpers and calls count differently: slot(n), cameraImage(n)
// and the SAVE_BUTTON_n names start at 1, while picture(save, i), spritePhotos[i] and
// OnScrollSaveSelected(i) start at 0. Button 3 is therefore picture 2 and slot 3.
class CameraScrollTest : public MenuFixture {
 protected:
  void SetUp() override {
    open("Menu");
    // The checks below compare against these seeded slots, so the seeding has to be over before a
    // test reads or replaces one.
    steps(6);  // the menu has seeded all twelve slots
    ASSERT_EQ(store.getInt(keys::kCameraImageCount, 0), 12);
  }
  // Opens the save list with a photo, as the camera view does.
  CameraScrollSaveScript& openSave(const std::string& photo) {
    auto& save = saveList();
    // The panel is shown before the photo is handed over, the same order that the tests without
    // this helper use.
    save.CAMERA_VIEW_SAVE->setActive(true);
    save.LoadPhoto(photo);
    return save;
  }
  // Clicks are ignored until the list has loaded, so a test that wants to save must start from
  // here and not from openSave.
  CameraScrollSaveScript& openSaveLoaded(const std::string& photo) {
    auto& save = openSave(photo);
    stepUntil([&] { return save.boolIsLoaded; });
    steps(1);
    return save;
  }
};

// The save list fills one slot at a time but keeps all of its buttons locked until the last one is
// in.
TEST_F(CameraScrollTest, SaveListShowsTwelveButtonsATenthApartSelectableOnlyAfterTheLast) {
  auto& save = openSave(noisyPhoto());
  EXPECT_EQ(shown(save), 0);
  std::vector<double> appeared;
  // Twelve slots a tenth of a second apart need a little over one second, about 35 frames at 30 a
  // second. The bound of 60 ends the loop if loading stalls, and the size check after it then
  // fails.
  for (int f = 0; f < 60 && !save.boolIsLoaded; ++f) {
    int before = shown(save);
    engine.step();
    int now = shown(save);
    ASSERT_LE(now - before, 1) << "one slot per step";
    if (now > before) appeared.push_back(engine.time().time);
    // The flag is read again after the step, because the frame that brings the twelfth slot also
    // unlocks the buttons and must not be held to zero.
    if (!save.boolIsLoaded) {
      EXPECT_EQ(selectable(save), 0) << "frame " << f;
    }
  }
  ASSERT_EQ(appeared.size(), 12u);
  // A slot can only appear on a frame boundary, so a gap may be off by one frame. At 30 frames a
  // second that is 0.0333, just inside the 0.034 allowed.
  for (size_t i = 1; i < appeared.size(); ++i)
    EXPECT_NEAR(appeared[i] - appeared[i - 1], 0.1, 0.034) << i;
  EXPECT_EQ(selectable(save), 12);  // in the frame the twelfth appeared
  for (int i = 0; i < 12; ++i) EXPECT_NE(picture(save, i), nullptr) << i;
}

// Unlike the save list, this one unlocks each button as it appears: with three slots shown, three
// are selectable although loading still goes on.
TEST_F(CameraScrollTest, PhotoListEnablesEachButtonAsItsSlotIsRead) {
  auto& list = photoList();
  menu().OnMenuButtonCameraPhotoPressed();
  EXPECT_FALSE(list.boolIsLoaded);
  stepUntil([&] { return shown(list) == 3; });
  EXPECT_EQ(selectable(list), 3);
  EXPECT_FALSE(list.boolIsLoaded);
  stepUntil([&] { return list.boolIsLoaded; });
  EXPECT_EQ(selectable(list), 12);
}

TEST_F(CameraScrollTest, SavingIntoTheThirdButtonWritesSlotThreeAndClosesASecondLater) {
  const std::string photo = noisyPhoto();
  // The seeded slots compared below all hold the same default text, so slot 1 can stand for the
  // others when checking that they were left alone.
  const std::string seeded = slot(1);
  auto& save = openSaveLoaded(photo);
  // Kept to compare identity: a save must put a new picture object on the button, not leave the
  // earlier one there.
  auto before = picture(save, 2);
  int saves = store.saveCount();
  tap("SAVE_BUTTON_3");
  EXPECT_EQ(slot(3), photo);
  // One tap costs exactly one write of the store, and the image count stays at 12 because a save
  // replaces a slot and adds none.
  EXPECT_EQ(store.saveCount(), saves + 1);
  EXPECT_EQ(store.getInt(keys::kCameraImageCount, 0), 12);
  for (int n : {1, 2, 4, 12}) EXPECT_EQ(slot(n), seeded) << n;
  ASSERT_NE(picture(save, 2), before);
  EXPECT_EQ(picture(save, 2)->texture->width(), 256);
  EXPECT_TRUE(save.CAMERA_VIEW_SAVE->activeSelf());
  steps(27);  // just under a second after the click
  EXPECT_TRUE(save.CAMERA_VIEW_SAVE->activeSelf());
  // 27 and 5 make 32 frames, which is past the 30 that a second takes, so the panel must be closed
  // by now.
  steps(5);
  EXPECT_FALSE(save.CAMERA_VIEW_SAVE->activeSelf());
}

// The text decodes to a picture 256 wide and the bitmap is 2 x 1, so the width alone tells which
// source was used. The slot still stores the text.
TEST_F(CameraScrollTest, APhotoThatBringsItsPixelsIsNotDecodedAgain) {
  // Pixels other than the text's picture show which of the two the slot's picture is.
  slot_picture::Photo photo{noisyPhoto(), Bitmap{2, 1, {1, 2, 3, 255, 4, 5, 6, 255}}};
  auto& save = saveList();
  save.CAMERA_VIEW_SAVE->setActive(true);
  save.LoadPhoto(photo);
  stepUntil([&] { return save.boolIsLoaded; });
  steps(1);
  // The preview image is optional in the scene, so it is checked only when the reference is set.
  if (save.NEW_PHOTO_IMAGE) {
    ASSERT_TRUE(save.NEW_PHOTO_IMAGE->sprite);
    EXPECT_EQ(save.NEW_PHOTO_IMAGE->sprite->texture->width(), 2);
  }
  tap("SAVE_BUTTON_3");
  EXPECT_EQ(slot(3), photo.text);
  ASSERT_TRUE(picture(save, 2));
  EXPECT_EQ(picture(save, 2)->texture->width(), 2);
  EXPECT_EQ(picture(save, 2)->texture->data()[4 + 1], 5);  // the second pixel's green
}

// A failed write must leave the panel open, the photo held and the button unchanged. Two ways out
// follow: a second tap, and a save of the store that happens without one.
TEST_F(CameraScrollTest, ASaveTheStoreCannotWriteSaysSoAndThePhotoWaitsForTheNextTry) {
  const std::string photo = noisyPhoto();
  auto& save = openSaveLoaded(photo);
  ASSERT_TRUE(save.UI_STATUS);
  // The panel's own line is kept here because the status messages overwrite it, and the next photo
  // has to bring it back.
  const std::string hint = save.UI_STATUS->text;
  auto before = picture(save, 2);
  store.failSaves("the data folder is read-only");
  tap("SAVE_BUTTON_3");
  EXPECT_EQ(save.UI_STATUS->text, "Not saved: the data folder is read-only");
  // One and a half seconds, well past the one second after which a successful save closes the
  // panel.
  steps(45);
  EXPECT_TRUE(save.CAMERA_VIEW_SAVE->activeSelf()) << "the panel stays open";
  EXPECT_EQ(picture(save, 2), before) << "the button does not show an unsaved picture";
  ASSERT_TRUE(save.strSavePhoto);
  EXPECT_EQ(*save.strSavePhoto, photo);
  EXPECT_NE(engine.log().all().back().find("CAMERA_IMAGE_3 not saved"), std::string::npos);

  // Writable again: the same photo saves at the next tap, and the panel closes as after
  // any save.
  store.failSaves("");
  // Counted after the failed try, so the difference of one below belongs to the second tap alone.
  int saves = store.saveCount();
  tap("SAVE_BUTTON_3");
  EXPECT_EQ(store.saveCount(), saves + 1);
  EXPECT_EQ(slot(3), photo);
  EXPECT_NE(picture(save, 2), before);
  EXPECT_EQ(save.UI_STATUS->text, "Saved to slot 3");
  steps(32);
  EXPECT_FALSE(save.CAMERA_VIEW_SAVE->activeSelf());

  // Or, without a tap, when the store's own retry gets the change onto the disk.
  const std::string second = noisyPhoto(8);
  save.CAMERA_VIEW_SAVE->setActive(true);
  openSaveLoaded(second);
  EXPECT_EQ(save.UI_STATUS->text, hint) << "the next photo finds the panel's own line again";
  store.failSaves("the disk is full");
  tap("SAVE_BUTTON_5");
  steps(45);
  EXPECT_EQ(save.UI_STATUS->text, "Not saved: the disk is full");
  EXPECT_TRUE(save.CAMERA_VIEW_SAVE->activeSelf());
  store.failSaves("");
  store.save();  // as the retry does
  // The script notices the completed write in its own update, so one frame is needed before the
  // message changes. The closing second starts from there as well.
  steps(1);
  EXPECT_EQ(save.UI_STATUS->text, "Saved to slot 5");
  EXPECT_EQ(slot(5), second);
  steps(32);
  EXPECT_FALSE(save.CAMERA_VIEW_SAVE->activeSelf());
}

// The first save must not lock the list or drop the photo while the panel waits to close, or the
// second tap would find nothing to write.
TEST_F(CameraScrollTest, ASecondClickWithinThatSecondWritesItsSlotToo) {
  const std::string photo = noisyPhoto();
  auto& save = openSaveLoaded(photo);
  tap("SAVE_BUTTON_3");
  steps(3);  // the refresh has enabled the buttons again
  tap("SAVE_BUTTON_10");
  EXPECT_EQ(slot(3), photo);
  EXPECT_EQ(slot(10), photo);
  // Counted from the second tap, 40 frames cover the full second even if that tap started the wait
  // again.
  steps(40);
  EXPECT_FALSE(save.CAMERA_VIEW_SAVE->activeSelf());
}

TEST_F(CameraScrollTest, ClicksAndClosingAreIgnoredWhileLoading) {
  const std::string seeded = slot(1);
  auto& save = openSave(noisyPhoto());
  stepUntil([&] { return shown(save) == 2; });
  // Called directly because the buttons are not selectable yet. This shows that the handler itself
  // refuses while loading, not just the button.
  save.OnScrollSaveSelected(0);
  EXPECT_EQ(slot(1), seeded);
  tap("BUTTON_SAVE_CLOSE");
  EXPECT_TRUE(save.CAMERA_VIEW_SAVE->activeSelf());
  stepUntil([&] { return save.boolIsLoaded; });
  tap("BUTTON_SAVE_CLOSE");
  EXPECT_FALSE(save.CAMERA_VIEW_SAVE->activeSelf());
}

// Loading has to finish first in this test. Otherwise the loading guard would swallow the calls
// and the checks would pass without reaching the photo and range guards.
TEST_F(CameraScrollTest, SaveWithoutAPhotoOrOutsideTheListIsIgnored) {
  auto& save = saveList();
  save.CAMERA_VIEW_SAVE->setActive(true);
  save.LoadPhoto("x");
  // Loading goes on without the photo, so the list reaches its loaded state with nothing to save.
  save.strSavePhoto.reset();
  stepUntil([&] { return save.boolIsLoaded; });
  const std::string seeded = slot(1);
  save.OnScrollSaveSelected(0);
  EXPECT_EQ(slot(1), seeded);
  save.strSavePhoto = noisyPhoto(8);
  const size_t keysBefore = store.entries().size();
  const int saves = store.saveCount();
  // With slot = index + 1 these would be slots 0, 13 and 1001. A photo is set by now, so only the
  // range check can stop them.
  for (int index : {-1, 12, 1000}) save.OnScrollSaveSelected(index);
  EXPECT_EQ(store.entries().size(), keysBefore);
  EXPECT_EQ(store.saveCount(), saves);
  EXPECT_FALSE(store.hasKey(keys::cameraImage(13)));
  EXPECT_FALSE(store.hasKey(keys::cameraImage(0)));
}

// The text is stored as it came, even though no picture can be made from it. Only the button's
// picture depends on decoding, and it stays as it was.
TEST_F(CameraScrollTest, ASaveThatDoesNotDecodeStillWritesTheSlotAndKeepsThePicture) {
  auto& save = openSaveLoaded("bm90IGEgcGljdHVyZQ==");  // Base64 of text
  auto before = picture(save, 4);
  save.OnScrollSaveSelected(4);
  EXPECT_EQ(slot(5), "bm90IGEgcGljdHVyZQ==");
  EXPECT_EQ(picture(save, 4), before);
}

// An empty list is loaded at once, inside the button press, with no frame in between. After a full
// load, a count of zero leaves the twelve earlier buttons and pictures in place.
TEST_F(CameraScrollTest, CountZeroHidesEveryButtonAndLaterLoadsKeepThePreviousPictures) {
  store.setInt(keys::kCameraImageCount, 0);
  auto& list = photoList();
  menu().OnMenuButtonCameraPhotoPressed();
  EXPECT_TRUE(list.boolIsLoaded);
  steps(1);
  EXPECT_EQ(shown(list), 0);
  tap("BUTTON_PHOTO_CLOSE");
  EXPECT_FALSE(list.CAMERA_VIEW_PHOTO->activeSelf());

  store.setInt(keys::kCameraImageCount, 12);
  menu().OnMenuButtonCameraPhotoPressed();
  stepUntil([&] { return list.boolIsLoaded; });
  tap("BUTTON_PHOTO_CLOSE");
  store.setInt(keys::kCameraImageCount, 0);
  menu().OnMenuButtonCameraPhotoPressed();
  steps(1);
  EXPECT_EQ(shown(list), 12);
}

// Outside data that the loading chain must survive without writing anything.
TEST_F(CameraScrollTest, HostileCountsAndSlotTextLoadSafelyAndWriteNothing) {
  // Every character is valid Base64, so only the length, just over the limit, can get this text
  // refused.
  const std::string big(slot_picture::kMaxSlotText + 4, 'A');
  // A PNG whose header claims 9000 x 9000 pixels.
  std::vector<uint8_t> huge = {0x89, 'P',  'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0,    0, 0,
                               13,   'I',  'H', 'D', 'R',  0,    0,    0x23, 0x28, 0, 0,
                               0x23, 0x28, 8,   6,   0,    0,    0,    0,    0,    0, 0};
  struct Case {
    const char* what;
    int count;
    int shownAfter;
  };
  // Negative first: with no earlier load there are no pictures to keep listing.
  for (Case c : {Case{"negative", -5, 0}, Case{"above the buttons", 99, 12}}) {
    SCOPED_TRACE(c.what);
    store.setString(keys::cameraImage(2), "%%% not base64 %%%");
    store.setString(keys::cameraImage(3), big);
    store.setString(keys::cameraImage(4), engine::base64Encode(huge));
    store.setInt(keys::kCameraImageCount, c.count);
    auto snapshot = store.entries();
    int saves = store.saveCount();

    auto& list = photoList();
    // Hidden again so that the second case opens the list from the same state as the first.
    list.CAMERA_VIEW_PHOTO->setActive(false);
    menu().OnMenuButtonCameraPhotoPressed();
    stepUntil([&] { return list.boolIsLoaded; }, 60);
    steps(2);
    EXPECT_EQ(shown(list), c.shownAfter);
    if (c.count > 0) {
      // The count of 99 is cut to the twelve buttons for the list only. The stored value stays 99,
      // as the checks below confirm.
      EXPECT_EQ(list.intCameraImageCount, 12);
      ASSERT_EQ(list.spritePhotos.size(), 12u);
      EXPECT_NE(list.spritePhotos[0], nullptr);
      // Indices 1 to 3 are slots 2 to 4, the three spoiled above. Slot 1 still holds its default
      // and shows that one bad slot does not stop the others.
      for (int i : {1, 2, 3}) EXPECT_EQ(list.spritePhotos[i], nullptr) << i;
      EXPECT_EQ(selectable(list), 12);  // empty entries stay selectable
    }
    // Both the number of writes and the number of keys are compared: reading bad data must neither
    // repair nor remove it.
    EXPECT_EQ(store.saveCount(), saves);
    EXPECT_EQ(store.entries().size(), snapshot.size());
    EXPECT_EQ(store.getInt(keys::kCameraImageCount, 0), c.count);
    if (c.count > 0) {
      // Each slot says why in its own line; the oversized text is refused before decoding.
      std::string log;
      for (const std::string& line : engine.log().all()) log += line + "\n";
      EXPECT_NE(log.find("slot 2: not a picture (not Base64)"), std::string::npos) << log;
      EXPECT_NE(log.find("slot 3: picture too large (over 8 MB of text)"), std::string::npos);
      EXPECT_NE(log.find("slot 4: picture too large"), std::string::npos);
    }
  }
}

// The result must be at least kPhotoSize wide, so it is not blurred by enlarging, and less than
// twice that, so a picture of this size costs little memory.
TEST_F(CameraScrollTest, AHugeSlotPictureIsDecodedNearTheButtonsSize) {
  std::ifstream in(std::string(PEEKSHOT_FIXTURES) + "/images/huge_8192.png", std::ios::binary);
  ASSERT_TRUE(in);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  store.setString(keys::cameraImage(1), engine::base64Encode(png));
  auto& list = photoList();
  menu().OnMenuButtonCameraPhotoPressed();
  stepUntil([&] { return list.boolIsLoaded; }, 60);
  ASSERT_NE(list.spritePhotos.at(0), nullptr);
  // Reduced while it decoded: the full 8192 x 8192 never existed.
  EXPECT_GE(list.spritePhotos[0]->texture->width(), slot_picture::kPhotoSize);
  EXPECT_LT(list.spritePhotos[0]->texture->width(), 2 * slot_picture::kPhotoSize);
}

TEST_F(CameraScrollTest, PickingAPhotoShowsItLargeUntilTheNextClick) {
  auto& list = photoList();
  tap("BUTTON_CAMERA_PHOTO");
  stepUntil([&] { return list.boolIsLoaded; });
  steps(1);
  tap("PHOTO_BUTTON_3");
  ASSERT_TRUE(list.PHOTO_LARGE_VIEW->activeSelf());
  // The large view shares the sprite the list already holds, so picking a photo does not decode it
  // a second time.
  EXPECT_EQ(list.PHOTO_LARGE_IMAGE->sprite, list.spritePhotos[2]);
  // rfind with position 0 is a test for the beginning of the text, which leaves the rest of the
  // caption free.
  EXPECT_EQ(list.PHOTO_LARGE_TEXT->text.rfind("Photo 3", 0), 0u);
  tap("PHOTO_LARGE_VIEW");
  EXPECT_FALSE(list.PHOTO_LARGE_VIEW->activeSelf());
  EXPECT_TRUE(list.CAMERA_VIEW_PHOTO->activeSelf());
}

}  // namespace
}  // namespace peekshot::game
