#include "game/photo/camera_scroll_list.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/photo/slot_picture.h"
#include "game/prefs/preference_keys.h"

namespace peekshot::game {

void CameraScrollList::beginLoad() {
  // A fresh load replaces a chain still running (and, in the save list, a pending close):
  // two chains would otherwise read slots past each other's index.
  stopRoutines();
  boolIsLoaded = false;
  intCameraImageIndex = 0;
  int stored = engine().services().store().getInt(keys::kCameraImageCount, 0);
  // The stored count is outside data: never walk more slots than there are buttons.
  intCameraImageCount = std::min(stored, static_cast<int>(BUTTON_PHOTOS.size()));
  if (intCameraImageCount <= 0) {
    boolIsLoaded = true;
    intCameraImageIndex = 0;
  } else {
    spritePhotos.assign(static_cast<size_t>(intCameraImageCount), nullptr);
    startRoutine(LoadPhotoImage());
  }
  setAllButtons(false, false);
}

engine::Routine CameraScrollList::LoadPhotoImage() {
  co_await engine::seconds(0.1);
  const int i = intCameraImageIndex;
  const std::string key = keys::cameraImage(i + 1);
  std::string text = engine().services().store().getString(key, "");
  engine::SpriteRef picture;
  if (text.empty()) {
    picture = engine().services().assets().builtinSprite("photo_default");
  } else {
    std::string problem;
    picture = slot_picture::decode(engine().services().image(), text, slot_picture::photoBudget(),
                                   key, &problem);
    if (!picture) engine().log().line(slot_picture::problemLine(i + 1, problem));
  }
  if (static_cast<size_t>(i) < spritePhotos.size()) {
    spritePhotos[i] = picture;
    setButton(static_cast<size_t>(i), picture, selectableWhileLoading(), true);
  }
  intCameraImageIndex = i + 1;
  if (i + 1 < intCameraImageCount) {
    startRoutine(LoadPhotoImage());
  } else {
    boolIsLoaded = true;
    intCameraImageIndex = 0;
    onLoaded();
  }
}

void CameraScrollList::update() {
  if (!boolIsLoaded) return;
  for (size_t a = 0; a < BUTTON_PHOTOS.size(); ++a) {
    if (a < spritePhotos.size())
      setButton(a, spritePhotos[a], true, true);
    else
      setButton(a, nullptr, false, false);
  }
}

void CameraScrollList::setButton(size_t i, const engine::SpriteRef& sprite, bool enabled,
                                 bool shown) {
  engine::Button* button = i < BUTTON_PHOTOS.size() ? BUTTON_PHOTOS[i].get() : nullptr;
  if (!button) return;
  if (shown)
    if (auto* image = button->object().get<engine::Image>()) image->sprite = sprite;
  button->interactable = enabled;
  button->object().setActive(shown);
}

void CameraScrollList::setAllButtons(bool enabled, bool shown) {
  for (auto& ref : BUTTON_PHOTOS)
    if (engine::Button* button = ref.get()) {
      button->interactable = enabled;
      button->object().setActive(shown);
    }
}

}  // namespace peekshot::game
