/*
 * Lets the player put a new photo into one of the stored slots. LoadPhoto() takes the photo and
 * starts the inherited grid load; a pick then writes the photo's text to the store. If the write
 * succeeds, finishSave() updates the grid and closes the panel a second later. If it fails, the
 * slot is remembered in intWaitingSlot and update() finishes the job once the store reports no
 * failure.
 */
#include "game/photo/camera_scroll_save_script.h"

#include <utility>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/services/preference_store.h"
#include "engine/services/translator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/photo/slot_picture.h"
#include "game/prefs/preference_keys.h"

namespace peekshot::game {

void CameraScrollSaveScript::describe(engine::Describe<CameraScrollSaveScript>& d) {
  using M = CameraScrollSaveScript;
  d.field("CAMERA_VIEW_SAVE", &M::CAMERA_VIEW_SAVE)
      .field("BUTTON_PHOTOS", &M::BUTTON_PHOTOS)
      .field("spritePhotos", &M::spritePhotos)
      .field("boolIsLoaded", &M::boolIsLoaded)
      .field("intCameraImageIndex", &M::intCameraImageIndex)
      .field("intCameraImageCount", &M::intCameraImageCount)
      .property<std::string>("strSavePhoto", &M::savePhotoSummary, &M::setSavePhotoSummary)
      .field("NEW_PHOTO_IMAGE", &M::NEW_PHOTO_IMAGE)
      .field("UI_STATUS", &M::UI_STATUS)
      .field("intWaitingSlot", &M::intWaitingSlot)
      .setting("TEXT_HINT", &M::TEXT_HINT);
  d.method("OnScrollSaveSelected", &M::OnScrollSaveSelected)
      .method("OnButtonClosePressed", &M::OnButtonClosePressed)
      .method("OnBackPressed", &M::OnBackPressed);
}

// Gives the length in place of the text: 1200 characters read as "1200 characters of Base64", and
// no photo as an empty string.
std::string CameraScrollSaveScript::savePhotoSummary() const {
  if (!strSavePhoto) return "";
  return std::to_string(strSavePhoto->size()) + " characters of Base64";
}

void CameraScrollSaveScript::showHint(const std::string& line) {
  if (TEXT_HINT) TEXT_HINT->text = line;
  if (UI_STATUS) UI_STATUS->text = line;
}

// Stays true while a failed save is waiting, since only finishSave() sets m_saved.
bool CameraScrollSaveScript::photoWaiting() const {
  return strSavePhoto && !m_saved && CAMERA_VIEW_SAVE && CAMERA_VIEW_SAVE->activeInHierarchy();
}

void CameraScrollSaveScript::LoadPhoto(const std::string& strPhoto) {
  LoadPhoto(
      slot_picture::photoOf(engine().services().image(), strPhoto, slot_picture::photoBudget()));
}

void CameraScrollSaveScript::LoadPhoto(slot_picture::Photo photo) {
  strSavePhoto = std::move(photo.text);
  m_savePixels = std::move(photo.pixels);
  intWaitingSlot = -1;
  m_askedDiscard = false;
  m_saved = false;
  showHint(engine::tr(engine().services(), kPickLine));
  // The preview must not take the pixels away: finishSave() builds the slot's picture from them
  // later.
  if (NEW_PHOTO_IMAGE)
    NEW_PHOTO_IMAGE->sprite =
        m_savePixels ? slot_picture::toSprite(*m_savePixels, "new photo") : nullptr;
  beginLoad();
}

// Called by the last loading step; a load with no slots ends in beginLoad() without coming here.
void CameraScrollSaveScript::onLoaded() {
  for (auto& ref : BUTTON_PHOTOS)
    if (engine::Button* button = ref.get()) button->interactable = true;
}

void CameraScrollSaveScript::OnScrollSaveSelected(int intIndex) {
  if (!boolIsLoaded || intIndex < 0 || static_cast<size_t>(intIndex) >= spritePhotos.size() ||
      !strSavePhoto)
    return;
  const size_t i = static_cast<size_t>(intIndex);
  auto& store = engine().services().store();
  const std::string key = keys::cameraImage(intIndex + 1);
  store.setString(key, *strSavePhoto);
  store.save();
  // The result of save() is read from the store afterwards; an empty string means success.
  if (std::string why = store.saveFailure(); !why.empty()) {
    // Nothing looks saved: the panel stays, the photo waits for another try, and the
    // store keeps trying the change it holds.
    engine().log().line("CameraScrollSaveScript: " + key + " not saved: " + why);
    showHint(engine::tr(engine().services(), "Not saved: {}", {why}));
    intWaitingSlot = intIndex;
    return;
  }
  finishSave(i);
}

void CameraScrollSaveScript::update() {
  CameraScrollList::update();
  // Polled each frame. If index 2 failed, this waits for the failure to clear and then reports
  // slot 3. The exchange resets the wait, so the save is finished once.
  if (intWaitingSlot >= 0 && strSavePhoto &&
      static_cast<size_t>(intWaitingSlot) < spritePhotos.size() &&
      engine().services().store().saveFailure().empty())
    finishSave(static_cast<size_t>(std::exchange(intWaitingSlot, -1)));
}

// Needs i below spritePhotos.size(), which both callers check. beginLoad() makes no more pictures
// than there are buttons, so i fits BUTTON_PHOTOS too.
void CameraScrollSaveScript::finishSave(size_t i) {
  // A pick that succeeds may follow one that failed; without this reset update() would finish the
  // older one as well.
  intWaitingSlot = -1;
  // The base update() copies spritePhotos onto the buttons every frame, so changing only the
  // button would bring the old picture back.
  if (m_savePixels)
    spritePhotos[i] =
        slot_picture::toSprite(*m_savePixels, keys::cameraImage(static_cast<int>(i) + 1));
  if (engine::Button* button = BUTTON_PHOTOS[i].get())
    if (auto* image = button->object().get<engine::Image>()) image->sprite = spritePhotos[i];
  for (auto& ref : BUTTON_PHOTOS)
    if (engine::Button* b = ref.get()) b->interactable = false;
  m_saved = true;
  showHint(engine::tr(engine().services(), "Saved to slot {}", {std::to_string(i + 1)}));
  startRoutine(Close());
}

// The pause leaves the "Saved to slot" line readable before the panel goes.
engine::Routine CameraScrollSaveScript::Close() {
  co_await engine::seconds(1);
  if (CAMERA_VIEW_SAVE) CAMERA_VIEW_SAVE->setActive(false);
}

// Closes without a question; asking about an unsaved photo is left to OnBackPressed().
void CameraScrollSaveScript::OnButtonClosePressed() {
  if (boolIsLoaded && CAMERA_VIEW_SAVE) CAMERA_VIEW_SAVE->setActive(false);
}

void CameraScrollSaveScript::OnBackPressed() {
  if (!boolIsLoaded) return;
  // The first press only warns and the second closes. LoadPhoto() clears m_askedDiscard, so the
  // question comes once per photo.
  if (strSavePhoto && !m_saved && !m_askedDiscard) {
    m_askedDiscard = true;
    bool pad = engine().input().lastDevice() == engine::InputDevice::Gamepad;
    showHint(
        engine::tr(engine().services(), pad ? engine::N_("B again throws the new photo away")
                                            : engine::N_("Esc again throws the new photo away")));
    return;
  }
  OnButtonClosePressed();
}

}  // namespace peekshot::game
