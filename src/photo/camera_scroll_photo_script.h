#pragma once

#include "photo/camera_scroll_list.h"
#include "platform/core/component_type.h"

namespace peekshot::platform {
class Image;
class Text;
}  // namespace peekshot::platform

namespace peekshot::game {

// The photo list: the stored photos as a grid of buttons, opened by the menu. Picking a
// photo shows it large over the list until the next click.
class CameraScrollPhotoScript : public CameraScrollList {
 public:
  platform::Ref<platform::Object> CAMERA_VIEW_PHOTO;
  // The large view of a picked photo (optional): a full-screen panel whose click hides
  // it, and the image on it.
  platform::Ref<platform::Object> PHOTO_LARGE_VIEW;
  platform::Ref<platform::Image> PHOTO_LARGE_IMAGE;
  platform::Ref<platform::Text> PHOTO_LARGE_TEXT;  // says which slot it is

  static void describe(platform::Describe<CameraScrollPhotoScript>& d);

  void LoadPhoto();
  void OnScrollPhotoSelected(int intIndex);
  void OnButtonClosePressed();
  void OnPhotoLargePressed();

 protected:
  bool selectableWhileLoading() const override { return true; }
};

}  // namespace peekshot::game
