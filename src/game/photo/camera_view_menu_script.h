#pragma once

#include <memory>
#include <string>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/core/vec.h"
#include "engine/render/bitmap.h"

namespace peekshot::engine {
class Button;
class CameraTexture;
class Image;
class RawImage;
class Text;
class Texture;
}  // namespace peekshot::engine

namespace peekshot::game {

class CameraScrollSaveScript;

// The camera panel of the menu: the live picture of the front or the main camera, turned
// in steps of 45 degrees about each axis, and the photo: the preview square is read back
// from the finished frame, shown in the capture block, and that block read back again,
// encoded as PNG and Base64, goes to the save list.
class CameraViewMenuScript : public engine::Component {
 public:
  engine::Ref<engine::Text> DEBUG_TEXT;
  engine::Ref<engine::RawImage> WEBCAM_IMAGE;
  engine::Ref<engine::RawImage> GUIDE_IMAGE;
  engine::Ref<engine::Button> UI_BUTTON_TAKE_PHOTO;
  engine::Ref<engine::Object> VIEW_CONTENT;
  engine::Ref<engine::Image> CAPTURE_IMAGE;
  engine::Ref<engine::Object> CAMERA_SAVE_VIEW;
  engine::Ref<CameraScrollSaveScript> SCRIPT_CAMERA_SCROLL_SAVE;
  std::unique_ptr<engine::CameraTexture> webcamTexture;
  bool boolIsFrontCamera = false;
  std::string strCameraName;
  std::string strFrontCameraName;
  engine::Ref<engine::Text> TEXT_ROTATE_X;
  engine::Ref<engine::Text> TEXT_ROTATE_Y;
  engine::Ref<engine::Text> TEXT_ROTATE_Z;
  float floatCameraX = 0;
  float floatCameraY = 0;
  float floatCameraZ = 270;
  float floatFrontCameraX = 0;
  float floatFrontCameraY = 180;
  float floatFrontCameraZ = 90;
  float floatCaptureX = 0;
  float floatCaptureY = 0;
  float floatCaptureZ = 0;

  CameraViewMenuScript();
  ~CameraViewMenuScript() override;

  static void describe(engine::Describe<CameraViewMenuScript>& d);
  void start() override;
  void update() override;
  void onEnable() override;

  void OnMenuButtonChangeCameraPressed();
  void OnMenuButtonTakePhotoPressed();
  void OnButtonClosePressed();
  void OnButtonAddXPressed() { changeAngle(0, 45); }
  void OnButtonMinusXPressed() { changeAngle(0, -45); }
  void OnButtonAddYPressed() { changeAngle(1, 45); }
  void OnButtonMinusYPressed() { changeAngle(1, -45); }
  void OnButtonAddZPressed() { changeAngle(2, 45); }
  void OnButtonMinusZPressed() { changeAngle(2, -45); }
  void _DEBUG(const std::string& strText);

  // The current camera's angles (X, Y, Z).
  engine::Vec3 cameraAngles() const;
  // An angle as the view writes it: integral values without a decimal point.
  static std::string angleText(float angle);
  // For the trace: "none", or the texture's size and whether it plays.
  std::string webcamSummary() const;

 private:
  engine::Routine Start();
  engine::Routine TakePhoto();
  engine::Routine CapturePhoto();
  // False when the camera gave no texture: everything stays as it was.
  bool openCamera(const std::string& name);
  // One unit of VIEW_CONTENT per screen pixel of the screen as it is now.
  void fitViewContent();
  void changeAngle(int axis, float delta);
  void writeAngleTexts();
  void setWebcamSummary(const std::string&) {}
  // The new photo's pixels: the capture block of this frame while a camera runs, else the
  // built-in default content.
  engine::Bitmap photoPixels() const;
  // Bumped at each showing: a photo's "hide one second later" belongs to one showing.
  int m_showing = 0;
};

}  // namespace peekshot::game
