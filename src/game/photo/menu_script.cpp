/*
 * Runs the photo menu: it asks for permissions, opens the camera, web and photo list panels, and
 * leaves for the Stage scene. On start it requests the first missing permission and the ads, opens
 * a panel if an ad asked for one, and begins filling empty photo slots. Each update looks the
 * permissions up afresh, so the permission view follows a grant or a refusal without being told.
 * The default photo is encoded on a worker, and the store is written only after the result has
 * come back to the menu.
 */
#include "game/photo/menu_script.h"

#include "engine/core/engine.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/services/translator.h"
#include "engine/ui/text.h"
#include "game/ads/admob_script.h"
#include "game/photo/camera_scroll_photo_script.h"
#include "game/photo/slot_picture.h"
#include "game/prefs/preference_keys.h"
#include "game/round/game_round.h"

namespace peekshot::game {

void MenuScript::describe(engine::Describe<MenuScript>& d) {
  using M = MenuScript;
  d.field("PERMISSION_VIEW", &M::PERMISSION_VIEW)
      .field("PERMISSION_TEXT", &M::PERMISSION_TEXT)
      .field("CAMERA_VIEW", &M::CAMERA_VIEW)
      .field("CAMERA_PHOTO_VIEW", &M::CAMERA_PHOTO_VIEW)
      .field("SCRIPT_CAMERA_SCROLL_PHOTO", &M::SCRIPT_CAMERA_SCROLL_PHOTO)
      .field("WWW_VIEW", &M::WWW_VIEW)
      .field("SCRIPT_ADMOB", &M::SCRIPT_ADMOB)
      .field("PERMISSION_REFUSED", &M::PERMISSION_REFUSED);
  d.method("RequestPermission", &M::RequestPermission)
      .method("OnMenuButtonCameraPressed", &M::OnMenuButtonCameraPressed)
      .method("OnMenuButtonCameraPhotoPressed", &M::OnMenuButtonCameraPhotoPressed)
      .method("OnMenuButtonWWWPressed", &M::OnMenuButtonWWWPressed)
      .method("OnButtonClosePressed", &M::OnButtonClosePressed);
}

void MenuScript::start() {
  // The scene before this one has just been removed: let go of its pictures before the
  // photo lists decode theirs.
  engine().services().assets().releaseUnused(0);
  RequestPermission();
  SCRIPT_ADMOB.reset(engine().findComponent<AdmobScript>());
  if (SCRIPT_ADMOB) {
    SCRIPT_ADMOB->RequestBanner();
    SCRIPT_ADMOB->RequestInterstitial();
    // Opened by a house ad's button: straight to the panel it advertised.
    std::string opens = SCRIPT_ADMOB->takeOpens();
    if (opens == "camera") OnMenuButtonCameraPressed();
    if (opens == "web") OnMenuButtonWWWPressed();
  }
  startRoutine(LoadPhotoImage());
}

// Follows the order of kPermissions, so with several missing the first in that list is named until
// it is granted, then the next; null means all are granted.
const char* MenuScript::firstMissing() const {
  auto& permissions = engine().services().permissions();
  for (const char* permission : kPermissions)
    if (!permissions.isGranted(permission)) return permission;
  return nullptr;
}

// Asks for one permission per call. Start calls it once, so a second missing permission needs
// another call, which is why the method is also registered in describe.
void MenuScript::RequestPermission() {
  const char* missing = firstMissing();
  if (!missing) return;
  engine::Ref<MenuScript> self(this);
  // The answer may arrive after the menu is gone, so the callback holds a Ref and checks it rather
  // than using this. Only a refusal is recorded.
  engine().services().permissions().request(missing, [self, name = std::string(missing)](bool ok) {
    if (MenuScript* menu = self.get(); menu && !ok) menu->m_refused = name;
  });
}

void MenuScript::update() {
  const char* missing = firstMissing();
  if (!missing) {
    if (PERMISSION_VIEW) PERMISSION_VIEW->setActive(false);
    if (SCRIPT_ADMOB && SCRIPT_ADMOB->hasBanner()) SCRIPT_ADMOB->HideBanner(false);
    return;
  }
  if (PERMISSION_VIEW) PERMISSION_VIEW->setActive(true);
  if (PERMISSION_TEXT)
    PERMISSION_TEXT->text = engine::tr(engine().services(), "REQUEST PERMISSION {}", {missing});
  // The refusal line shows only while the refused permission is the one still missing; once the
  // view moves on to another permission, the line is blank again.
  if (PERMISSION_REFUSED) PERMISSION_REFUSED->text = m_refused == missing ? kRefusedLine : "";
}

engine::Routine MenuScript::LoadPhotoImage() {
  co_await engine::seconds(0.1);
  auto& store = engine().services().store();
  bool anyEmpty = false;
  // Stops at the first empty slot: one is enough to need the default photo, and with none the
  // encoding is skipped.
  for (int n = 1; n <= keys::kSlotCount && !anyEmpty; ++n)
    anyEmpty = store.stringSize(keys::cameraImage(n)) == 0;
  auto texture = anyEmpty ? engine().services().assets().builtinTexture("photo_default") : nullptr;
  // Reached both when no slot is empty and when the built-in texture is not there; the empty text
  // fills nothing, but the slot count is still written and saved.
  if (!texture) {
    seedSlots("");
    co_return;
  }
  // The PNG is made on the workers, from a copy of the pixels; the slots get it when it is back.
  engine::Bitmap pixels;
  pixels.width = texture->width();
  pixels.height = texture->height();
  pixels.rgba.assign(texture->data(),
                     texture->data() + static_cast<size_t>(pixels.width) * pixels.height * 4);
  const engine::ImageCodec* codec = &engine().services().image();
  engine::Ref<MenuScript> self(this);
  m_seeding = engine().services().workers().submit(
      [codec, pixels = std::move(pixels)](const engine::JobToken&) {
        return slot_picture::encode(*codec, pixels);
      },
      [self](std::string photo) {
        if (MenuScript* menu = self.get()) menu->seedSlots(photo);
      });
}

void MenuScript::seedSlots(const std::string& photo) {
  auto& store = engine().services().store();
  // The slots are looked at again here because a photo may have been stored while the default one
  // was being encoded. A failed encoding arrives as empty text and leaves the slots alone.
  for (int n = 1; n <= keys::kSlotCount; ++n) {
    const std::string key = keys::cameraImage(n);
    // Whatever a slot holds stays: only missing or empty slots get the default photo.
    if (!photo.empty() && store.stringSize(key) == 0) store.setString(key, photo);
  }
  store.setInt(keys::kCameraImageCount, keys::kSlotCount);
  store.save();
}

void MenuScript::onDestroy() {
  // The job does not look at its token, so an encoding already running is not cut short by it; the
  // Ref check in the completion covers a result that comes late.
  m_seeding.cancel();
  engine().log().line("Destroy");
}

void MenuScript::OnMenuButtonCameraPressed() {
  if (CAMERA_VIEW && !CAMERA_VIEW->activeSelf()) CAMERA_VIEW->setActive(true);
}

void MenuScript::OnMenuButtonCameraPhotoPressed() {
  // A press while the list is already open ends here, so the photos are not loaded a second time.
  if (!CAMERA_PHOTO_VIEW || CAMERA_PHOTO_VIEW->activeSelf()) return;
  CAMERA_PHOTO_VIEW->setActive(true);
  if (SCRIPT_CAMERA_SCROLL_PHOTO) SCRIPT_CAMERA_SCROLL_PHOTO->LoadPhoto();
}

void MenuScript::OnMenuButtonWWWPressed() {
  if (WWW_VIEW && !WWW_VIEW->activeSelf()) WWW_VIEW->setActive(true);
}

void MenuScript::OnButtonClosePressed() {
  // With a round present the change of scene is left to it, and the return keeps the additive load
  // below from running as well.
  if (auto* game = engine().findComponentOfKind<GameRound>()) {
    game->swapTo("Stage");
    return;
  }
  engine().scenes().load("Stage", engine::LoadMode::Additive);
  engine().scenes().addLoadedHandler(&GameRound::RemoveScene);
}

}  // namespace peekshot::game
