#pragma once

#include "engine/core/component_type.h"
#include "game/photo/camera_scroll_list.h"

namespace peekshot::engine {
class Image;
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

// The photo list: the stored photos as a grid of buttons, opened by the menu. Picking a
// photo shows it large over the list until the next click.
class CameraScrollPhotoScript : public CameraScrollList {
 public:
  engine::Ref<engine::Object> CAMERA_VIEW_PHOTO;
  // The large view of a picked photo (optional): a full-screen panel whose click hides
  // it, and the image on it.
  engine::Ref<engine::Object> PHOTO_LARGE_VIEW;
  engine::Ref<engine::Image> PHOTO_LARGE_IMAGE;
  engine::Ref<engine::Text> PHOTO_LARGE_TEXT;  // says which slot it is

  static void describe(engine::Describe<CameraScrollPhotoScript>& d);

  void LoadPhoto();
  void OnScrollPhotoSelected(int intIndex);
  void OnButtonClosePressed();
  void OnPhotoLargePressed();

 protected:
  bool selectableWhileLoading() const override { return true; }
};

}  // namespace peekshot::game
