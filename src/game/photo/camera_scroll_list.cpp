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
  dropDecodes();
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
    m_decodes.resize(static_cast<size_t>(intCameraImageCount));
    handOverAhead();
    startRoutine(LoadPhotoImage());
  }
  setAllButtons(false, false);
}

bool CameraScrollList::mayHandOver(size_t out, size_t outText) const {
  // One at a time once the text out is large: a decode holds a few times its text while it
  // works, and the steps come a tenth of a second apart anyway. Small text (a picture that
  // compresses well, however large) may use every worker.
  if (out == 0) return true;
  return out < std::max<size_t>(1, engine().services().workers().threadCount()) &&
         outText < kAheadText;
}

void CameraScrollList::handOverAhead() {
  size_t out = 0, outText = 0;
  for (size_t i = static_cast<size_t>(intCameraImageIndex); i < m_handedOver; ++i)
    if (!m_decodes[i].ready) {
      ++out;
      outText += m_decodes[i].textSize;
    }
  auto& store = engine().services().store();
  const engine::ImageCodec* codec = &engine().services().image();
  engine::Ref<CameraScrollList> self(this);
  while (m_handedOver < m_decodes.size() && mayHandOver(out, outText)) {
    const size_t i = m_handedOver++;
    SlotDecode& slot = m_decodes[i];
    const std::string key = keys::cameraImage(static_cast<int>(i) + 1);
    const size_t size = store.stringSize(key);
    if (size == 0 || size > slot_picture::kMaxSlotText) {
      // Nothing to decode: the default photo, or text refused before it is even copied.
      slot.ready = true;
      slot.empty = size == 0;
      if (!slot.empty) slot.problem = slot_picture::kTextTooLarge;
      continue;
    }
    slot.textSize = size;
    ++out;
    outText += size;
    std::string text = store.getString(key, "");
    m_jobs.push_back(engine().services().workers().submit(
        [codec, text = std::move(text)](const engine::JobToken&) mutable {
          return slot_picture::decodeBitmapTaking(*codec, std::move(text),
                                                  slot_picture::photoBudget());
        },
        [self, i](slot_picture::Decoded decoded) {
          CameraScrollList* list = self.get();
          if (!list || i >= list->m_decodes.size()) return;
          SlotDecode& done = list->m_decodes[i];
          done.ready = true;
          done.image = std::move(decoded.image);
          done.problem = std::move(decoded.problem);
          list->handOverAhead();
        }));
  }
}

void CameraScrollList::dropDecodes() {
  for (engine::JobHandle& job : m_jobs) job.cancel();
  m_jobs.clear();
  m_decodes.clear();
  m_handedOver = 0;
}

bool CameraScrollList::slotReady(int i) const {
  return static_cast<size_t>(i) < m_decodes.size() && m_decodes[static_cast<size_t>(i)].ready;
}

void CameraScrollList::onDestroy() {
  dropDecodes();
}

engine::Routine CameraScrollList::LoadPhotoImage() {
  co_await engine::seconds(0.1);
  const int i = intCameraImageIndex;
  if (!slotReady(i)) co_await engine::until([this, i] { return slotReady(i); });
  const std::string key = keys::cameraImage(i + 1);
  SlotDecode& slot = m_decodes[static_cast<size_t>(i)];
  engine::SpriteRef picture;
  if (slot.empty) {
    picture = engine().services().assets().builtinSprite("photo_default");
  } else if (slot.image) {
    picture = slot_picture::toSprite(std::move(*slot.image), key);
  } else {
    engine().log().line(slot_picture::problemLine(i + 1, slot.problem));
  }
  slot = {};  // the pixels are the texture's now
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
    dropDecodes();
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
