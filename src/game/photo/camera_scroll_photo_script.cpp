/*
 * Shows the stored photos as a grid and a picked one large on top of it. LoadPhoto() starts the
 * slot by slot load inherited from CameraScrollList, which fills spritePhotos. Picks and the close
 * button do nothing until that load sets boolIsLoaded.
 */
#include "game/photo/camera_scroll_photo_script.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/services/translator.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace peekshot::game {

void CameraScrollPhotoScript::describe(engine::Describe<CameraScrollPhotoScript>& d) {
  using M = CameraScrollPhotoScript;
  d.field("CAMERA_VIEW_PHOTO", &M::CAMERA_VIEW_PHOTO)
      .field("BUTTON_PHOTOS", &M::BUTTON_PHOTOS)
      .field("spritePhotos", &M::spritePhotos)
      .field("boolIsLoaded", &M::boolIsLoaded)
      .field("intCameraImageIndex", &M::intCameraImageIndex)
      .field("intCameraImageCount", &M::intCameraImageCount)
      .field("PHOTO_LARGE_VIEW", &M::PHOTO_LARGE_VIEW)
      .field("PHOTO_LARGE_IMAGE", &M::PHOTO_LARGE_IMAGE)
      .field("PHOTO_LARGE_TEXT", &M::PHOTO_LARGE_TEXT);
  d.method("LoadPhoto", &M::LoadPhoto)
      .method("OnScrollPhotoSelected", &M::OnScrollPhotoSelected)
      .method("OnButtonClosePressed", &M::OnButtonClosePressed)
      .method("OnPhotoLargePressed", &M::OnPhotoLargePressed);
}

void CameraScrollPhotoScript::LoadPhoto() {
  // A large view left open from an earlier visit would otherwise cover the grid during the new
  // load.
  if (PHOTO_LARGE_VIEW) PHOTO_LARGE_VIEW->setActive(false);
  beginLoad();
}

void CameraScrollPhotoScript::OnScrollPhotoSelected(int intIndex) {
  // The buttons can already be pressed while later slots load, so an early pick has to be turned
  // away here.
  if (!boolIsLoaded || intIndex < 0 || static_cast<size_t>(intIndex) >= spritePhotos.size()) return;
  const engine::SpriteRef& picture = spritePhotos[static_cast<size_t>(intIndex)];
  // A slot whose content could not be decoded has a null picture and does not open. Index 2 is
  // labelled photo 3.
  if (!picture || !PHOTO_LARGE_VIEW || !PHOTO_LARGE_IMAGE) return;
  PHOTO_LARGE_IMAGE->sprite = picture;
  if (PHOTO_LARGE_TEXT)
    PHOTO_LARGE_TEXT->text = engine::tr(engine().services(), "Photo {}  -  tap to go back",
                                        {std::to_string(intIndex + 1)});
  PHOTO_LARGE_VIEW->setActive(true);
}

void CameraScrollPhotoScript::OnPhotoLargePressed() {
  if (PHOTO_LARGE_VIEW) PHOTO_LARGE_VIEW->setActive(false);
}

void CameraScrollPhotoScript::OnButtonClosePressed() {
  // With no stored slots beginLoad() sets the flag at once, so an empty list can be closed
  // immediately.
  if (!boolIsLoaded) return;
  if (PHOTO_LARGE_VIEW) PHOTO_LARGE_VIEW->setActive(false);
  if (CAMERA_VIEW_PHOTO) CAMERA_VIEW_PHOTO->setActive(false);
}

}  // namespace peekshot::game
