#include "game/photo/menu_script.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/base64.h"
#include "engine/ui/text.h"
#include "game/ads/admob_script.h"
#include "menu_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

using MenuScriptTest = MenuFixture;

constexpr const char* kStorage = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr const char* kCamera = "android.permission.CAMERA";
constexpr const char* kAudio = "android.permission.RECORD_AUDIO";

TEST_F(MenuScriptTest, FirstStartSeedsEveryEmptySlotATenthOfASecondLater) {
  open("Menu");
  steps(2);  // 1/30 s in
  EXPECT_FALSE(store.hasKey(keys::kCameraImageCount));
  EXPECT_EQ(slot(1), "");
  steps(4);
  EXPECT_EQ(store.getInt(keys::kCameraImageCount, 0), 12);
  const std::string seeded = slot(1);
  ASSERT_FALSE(seeded.empty());
  for (int n = 2; n <= 12; ++n) EXPECT_EQ(slot(n), seeded) << n;
  // It is "photo_default" itself, re-encoded at its own size.
  auto picture = slot_picture::decode(test::codec(), seeded, engine::DecodeBudget{});
  ASSERT_NE(picture, nullptr);
  auto builtin = assets.builtinTexture("photo_default");
  EXPECT_EQ(picture->texture->width(), builtin->width());
  EXPECT_EQ(picture->texture->getPixel(100, 100), builtin->getPixel(100, 100));
  EXPECT_GE(store.saveCount(), 1);
}

TEST_F(MenuScriptTest, SeedingKeepsEverySlotThatHoldsText) {
  // Slot 5 holds a photo, slot 7 text that is no picture at all: neither is touched.
  const std::string photo = noisyPhoto(32);
  store.setString(keys::cameraImage(5), photo);
  store.setString(keys::cameraImage(7), "not a picture");
  store.setString(keys::cameraImage(8), "");
  open("Menu");
  steps(6);
  EXPECT_EQ(slot(5), photo);
  EXPECT_EQ(slot(7), "not a picture");
  EXPECT_EQ(slot(8), slot(1));  // empty counts as missing
  EXPECT_NE(slot(1), photo);
}

TEST_F(MenuScriptTest, PermissionChainAsksOneAtATimeAndThePanelNamesTheFirstMissing) {
  permissions.denyAll(true);
  open("Menu");
  steps(1);
  auto* panel = menu().PERMISSION_VIEW.get();
  auto* text = menu().PERMISSION_TEXT.get();
  // The controller asks for storage too; the menu asks for nothing after it.
  auto asked = [&](const char* p) {
    return std::count(permissions.requested().begin(), permissions.requested().end(), p);
  };
  EXPECT_GE(asked(kStorage), 1);
  EXPECT_EQ(asked(kCamera) + asked(kAudio), 0);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(text->text, std::string("REQUEST PERMISSION ") + kStorage);

  // Each grant shows the next text; the next request comes only from the panel's control.
  const char* chain[] = {kStorage, kCamera, kAudio};
  for (int i = 0; i < 3; ++i) {
    permissions.setAnswer(chain[i], true);
    steps(1);
    if (i < 2) {
      EXPECT_TRUE(panel->activeSelf());
      EXPECT_EQ(text->text, std::string("REQUEST PERMISSION ") + chain[i + 1]);
      EXPECT_EQ(asked(chain[i + 1]), 0);
      tap("BUTTON_PERMISSION");
      EXPECT_EQ(permissions.requested().back(), chain[i + 1]);
      EXPECT_EQ(asked(chain[i + 1]), 1);
    }
  }
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(asked(kAudio), 1);
}

TEST_F(MenuScriptTest, RefusedPermissionKeepsItsTextAndAskingAgainRequestsItAgain) {
  permissions.setAnswer(kCamera, false);
  open("Menu");
  steps(2);
  EXPECT_EQ(menu().PERMISSION_TEXT->text, std::string("REQUEST PERMISSION ") + kCamera);
  tap("BUTTON_PERMISSION");
  tap("BUTTON_PERMISSION");
  EXPECT_EQ(permissions.requested(), (std::vector<std::string>{kCamera, kCamera, kCamera}));
  EXPECT_TRUE(menu().PERMISSION_VIEW->activeSelf());
  // Once the refusal arrives, the panel says why asking again changes nothing; the line goes
  // when the panel moves on to the next permission.
  EXPECT_EQ(menu().PERMISSION_REFUSED->text, "");
  services.deliver();
  steps(1);
  EXPECT_EQ(menu().PERMISSION_REFUSED->text, MenuScript::kRefusedLine);
  permissions.setAnswer(kCamera, true);
  permissions.setAnswer(kAudio, false);
  tap("BUTTON_PERMISSION");
  services.deliver();
  steps(1);
  EXPECT_EQ(menu().PERMISSION_TEXT->text, std::string("REQUEST PERMISSION ") + kAudio);
  EXPECT_EQ(menu().PERMISSION_REFUSED->text, "");
}

// The ad object lives on from the title; the menu asks it for a banner and an interstitial
// at its start, and the banner is shown on the menu.
TEST_F(MenuScriptTest, StartRequestsAdsAndTheBannerIsShown) {
  engine::Object& ads = engine.createObject("ADMOB", &engine.scenes().persistent());
  AdmobScript& admob = ads.add<AdmobScript>();
  engine.initialise(ads);
  open("Menu");
  steps(1);
  // The scene's controller asks for all three ads, the menu once more for two of them.
  ASSERT_EQ(services.ads.banners.size(), 2u);
  EXPECT_EQ(services.ads.interstitials.size(), 2u);
  EXPECT_EQ(services.ads.rewarded.size(), 1u);
  EXPECT_TRUE(services.ads.banners[0]->destroyed);
  admob.HideBanner(true);
  steps(1);
  EXPECT_TRUE(services.ads.banners.back()->visible);
}

TEST_F(MenuScriptTest, PanelButtonsShowTheirPanels) {
  open("Menu");
  steps(6);
  tap("BUTTON_CAMERA");
  EXPECT_TRUE(menu().CAMERA_VIEW->activeSelf());
  tap("BUTTON_CAMERA_CLOSE");
  EXPECT_FALSE(menu().CAMERA_VIEW->activeSelf());
  tap("BUTTON_WWW");
  EXPECT_TRUE(menu().WWW_VIEW->activeSelf());
  tap("BUTTON_WWW_CLOSE");
  EXPECT_FALSE(menu().WWW_VIEW->activeSelf());
  tap("BUTTON_CAMERA_PHOTO");
  EXPECT_TRUE(menu().CAMERA_PHOTO_VIEW->activeSelf());
}

TEST_F(MenuScriptTest, PhotoButtonWhileTheListIsShownDoesNotReloadIt) {
  open("Menu");
  steps(6);
  menu().OnMenuButtonCameraPhotoPressed();
  auto& list = photoList();
  stepUntil([&] { return list.boolIsLoaded; });
  auto before = picture(list, 0);
  store.setString(keys::cameraImage(1), noisyPhoto(16));
  menu().OnMenuButtonCameraPhotoPressed();
  EXPECT_TRUE(list.boolIsLoaded);
  steps(10);
  EXPECT_EQ(picture(list, 0), before);
}

TEST_F(MenuScriptTest, StartLetsGoOfPicturesNoSceneHoldsAnyMore) {
  auto held = assets.sprite("sprites/bg_play_1.png");
  std::weak_ptr<const engine::Sprite> unused = assets.sprite("sprites/bg_play_2.png");
  open("Menu");
  ASSERT_FALSE(unused.expired());  // only the cache holds it now
  steps(1);
  EXPECT_TRUE(unused.expired());
  EXPECT_EQ(assets.sprite("sprites/bg_play_1.png"), held);     // still in use: kept
  EXPECT_NE(assets.sprite("sprites/bg_play_2.png"), nullptr);  // and loaded again on use
}

}  // namespace
}  // namespace peekshot::game
