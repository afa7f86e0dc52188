#pragma once

#include <optional>
#include <string>

#include "engine/core/component_type.h"
#include "engine/services/translator.h"
#include "game/photo/camera_scroll_list.h"
#include "game/photo/slot_picture.h"

namespace peekshot::engine {
class Image;
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

// The save list: opened with a new photo (Base64 PNG text, with its pixels where the maker
// has them) by the camera view, the web image view or a dropped picture file; the player
// picks the slot that receives it, and the panel closes a second later. A save that cannot
// be stored keeps the photo waiting and the panel open, and says why.
class CameraScrollSaveScript : public CameraScrollList {
 public:
  engine::Ref<engine::Object> CAMERA_VIEW_SAVE;
  std::optional<std::string> strSavePhoto;
  // Shows the photo waiting to be saved (optional), so the player sees what goes in.
  engine::Ref<engine::Image> NEW_PHOTO_IMAGE;
  // The line over the grid (optional; either name): what to do, and what became of a save
  // or of Back; a save that did not reach the disk says so here ("Not saved: the disk is
  // full").
  engine::Ref<engine::Text> UI_STATUS;
  engine::Ref<engine::Text> TEXT_HINT;
  // The slot index whose save the store could not write yet (-1: none); once its retries
  // get it onto the disk, the save finishes as any save does.
  int intWaitingSlot = -1;

  static void describe(engine::Describe<CameraScrollSaveScript>& d);

  void LoadPhoto(slot_picture::Photo photo);
  // A photo known only as its text: decoded once, here.
  void LoadPhoto(const std::string& strPhoto);
  void OnScrollSaveSelected(int intIndex);
  void OnButtonClosePressed();
  void update() override;
  // The back key on the list: a photo that waits is not thrown away on one press; the
  // list asks first and closes on the second.
  void OnBackPressed();

  static constexpr const char* kPickLine = engine::N_("Pick a slot for the new photo");
  static constexpr const char* kWaitingLine = engine::N_("save or discard the waiting photo first");

  // A photo is shown and not yet saved: a new one must not take its place unasked.
  bool photoWaiting() const;
  // Puts a line over the grid.
  void showHint(const std::string& line);

 protected:
  bool selectableWhileLoading() const override { return false; }
  void onLoaded() override;

 private:
  engine::Routine Close();
  // The pixels of strSavePhoto, when it holds a picture.
  std::optional<engine::Bitmap> m_savePixels;
  // The rest of a save that reached the disk: the button's picture, the buttons, the close.
  void finishSave(size_t i);
  // The trace shows the waiting photo's size, not its text.
  std::string savePhotoSummary() const;
  void setSavePhotoSummary(const std::string&) {}
  bool m_askedDiscard = false;
  bool m_saved = false;
};

}  // namespace peekshot::game
