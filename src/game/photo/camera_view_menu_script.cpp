#include "game/photo/camera_view_menu_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/services/camera_service.h"
#include "engine/services/image_codec.h"
#include "engine/services/permissions.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/photo/camera_scroll_save_script.h"
#include "game/photo/capture_block.h"
#include "game/photo/slot_picture.h"

namespace peekshot::game {

using namespace engine;

namespace {

// Until a camera delivers frames its texture reports 16 x 16; anything wider than this
// is a real picture.
constexpr int kFirstFrameWidth = 100;

uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

void setText(const Ref<Text>& text, const std::string& value) {
  if (text) text->text = value;
}

}  // namespace

CameraViewMenuScript::CameraViewMenuScript() = default;
CameraViewMenuScript::~CameraViewMenuScript() = default;

void CameraViewMenuScript::describe(Describe<CameraViewMenuScript>& d) {
  d.field("DEBUG_TEXT", &CameraViewMenuScript::DEBUG_TEXT);
  d.field("WEBCAM_IMAGE", &CameraViewMenuScript::WEBCAM_IMAGE);
  d.field("GUIDE_IMAGE", &CameraViewMenuScript::GUIDE_IMAGE);
  d.field("UI_BUTTON_TAKE_PHOTO", &CameraViewMenuScript::UI_BUTTON_TAKE_PHOTO);
  d.field("VIEW_CONTENT", &CameraViewMenuScript::VIEW_CONTENT);
  d.field("CAPTURE_IMAGE", &CameraViewMenuScript::CAPTURE_IMAGE);
  d.field("CAMERA_SAVE_VIEW", &CameraViewMenuScript::CAMERA_SAVE_VIEW);
  d.field("SCRIPT_CAMERA_SCROLL_SAVE", &CameraViewMenuScript::SCRIPT_CAMERA_SCROLL_SAVE);
  d.property<std::string>("webcamTexture", &CameraViewMenuScript::webcamSummary,
                          &CameraViewMenuScript::setWebcamSummary);
  d.field("boolIsFrontCamera", &CameraViewMenuScript::boolIsFrontCamera);
  d.field("strCameraName", &CameraViewMenuScript::strCameraName);
  d.field("strFrontCameraName", &CameraViewMenuScript::strFrontCameraName);
  d.field("TEXT_ROTATE_X", &CameraViewMenuScript::TEXT_ROTATE_X);
  d.field("TEXT_ROTATE_Y", &CameraViewMenuScript::TEXT_ROTATE_Y);
  d.field("TEXT_ROTATE_Z", &CameraViewMenuScript::TEXT_ROTATE_Z);
  d.field("floatCameraX", &CameraViewMenuScript::floatCameraX);
  d.field("floatCameraY", &CameraViewMenuScript::floatCameraY);
  d.field("floatCameraZ", &CameraViewMenuScript::floatCameraZ);
  d.field("floatFrontCameraX", &CameraViewMenuScript::floatFrontCameraX);
  d.field("floatFrontCameraY", &CameraViewMenuScript::floatFrontCameraY);
  d.field("floatFrontCameraZ", &CameraViewMenuScript::floatFrontCameraZ);
  d.field("floatCaptureX", &CameraViewMenuScript::floatCaptureX);
  d.field("floatCaptureY", &CameraViewMenuScript::floatCaptureY);
  d.field("floatCaptureZ", &CameraViewMenuScript::floatCaptureZ);
  d.method("OnMenuButtonChangeCameraPressed",
           &CameraViewMenuScript::OnMenuButtonChangeCameraPressed);
  d.method("OnMenuButtonTakePhotoPressed", &CameraViewMenuScript::OnMenuButtonTakePhotoPressed);
  d.method("OnButtonClosePressed", &CameraViewMenuScript::OnButtonClosePressed);
  d.method("OnButtonAddXPressed", &CameraViewMenuScript::OnButtonAddXPressed);
  d.method("OnButtonMinusXPressed", &CameraViewMenuScript::OnButtonMinusXPressed);
  d.method("OnButtonAddYPressed", &CameraViewMenuScript::OnButtonAddYPressed);
  d.method("OnButtonMinusYPressed", &CameraViewMenuScript::OnButtonMinusYPressed);
  d.method("OnButtonAddZPressed", &CameraViewMenuScript::OnButtonAddZPressed);
  d.method("OnButtonMinusZPressed", &CameraViewMenuScript::OnButtonMinusZPressed);
}

std::string CameraViewMenuScript::webcamSummary() const {
  if (!webcamTexture) return "none";
  return std::to_string(webcamTexture->width()) + "x" + std::to_string(webcamTexture->height()) +
         (webcamTexture->isPlaying() ? " playing" : " stopped");
}

std::string CameraViewMenuScript::angleText(float angle) {
  // The shortest text that reads back as the same float: 270, 22.5, 0.1.
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, angle);
  return std::string(buf, r.ptr);
}

Vec3 CameraViewMenuScript::cameraAngles() const {
  return boolIsFrontCamera ? Vec3{floatFrontCameraX, floatFrontCameraY, floatFrontCameraZ}
                           : Vec3{floatCameraX, floatCameraY, floatCameraZ};
}

void CameraViewMenuScript::start() {
  startRoutine(Start());
}

Routine CameraViewMenuScript::Start() {
  // The answer may come after this view is gone: it only sets a flag they share.
  auto answered = std::make_shared<bool>(false);
  engine().permissions().request(kCameraPermission, [answered](bool) { *answered = true; });
  // A named predicate: a capturing lambda made inside the co_await expression is
  // destroyed twice by this compiler.
  std::function<bool()> isAnswered = [answered] { return *answered; };
  co_await until(isAnswered);
  fitViewContent();
}

void CameraViewMenuScript::fitViewContent() {
  if (VIEW_CONTENT) capture_block::placeDesignArea(*VIEW_CONTENT, engine().screen().width);
}

bool CameraViewMenuScript::openCamera(const std::string& name) {
  Engine::Screen screen = engine().screen();
  std::unique_ptr<CameraTexture> opened =
      engine().services().camera().open(name, screen.width, screen.height);
  if (!opened) return false;
  // A camera left running is a leak, and many webcams open only once: the one replaced
  // stops before the new one plays.
  if (webcamTexture) webcamTexture->stop();
  webcamTexture = std::move(opened);
  Vec3 angles = cameraAngles();
  if (WEBCAM_IMAGE) {
    WEBCAM_IMAGE->texture = webcamTexture->texture();
    WEBCAM_IMAGE->materialTexture = webcamTexture->texture();
    WEBCAM_IMAGE->object().setLocalEuler(angles);
    WEBCAM_IMAGE->object().setLocalScale({1, 1, 1});
  }
  webcamTexture->play();
  writeAngleTexts();
  if (CAPTURE_IMAGE)
    CAPTURE_IMAGE->object().setLocalEuler({floatCaptureX, floatCaptureY, floatCaptureZ});
  return true;
}

void CameraViewMenuScript::writeAngleTexts() {
  Vec3 a = cameraAngles();
  setText(TEXT_ROTATE_X, angleText(a.x));
  setText(TEXT_ROTATE_Y, angleText(a.y));
  setText(TEXT_ROTATE_Z, angleText(a.z));
}

void CameraViewMenuScript::update() {
  if (webcamTexture) {
    if (std::string why = webcamTexture->failure(); !why.empty()) {
      // Unplugged, or it would not start: back to no camera; the step below picks a
      // camera up again when one is there.
      engine().log().line("camera stopped: " + why);
      webcamTexture.reset();
      if (WEBCAM_IMAGE) WEBCAM_IMAGE->texture = WEBCAM_IMAGE->materialTexture = nullptr;
    }
  }
  if (!webcamTexture) {
    if (!engine().permissions().isGranted(kCameraPermission)) return;
    std::vector<CameraDevice> devices = engine().services().camera().devices();
    if (!devices.empty()) {
      // The list may have changed since the last opening: a front camera found then
      // need not be there now.
      boolIsFrontCamera = false;
      strFrontCameraName.clear();
      for (const CameraDevice& d : devices)
        if (d.isFrontFacing) {
          boolIsFrontCamera = true;
          strFrontCameraName = d.name;
          break;
        }
      strCameraName = devices.front().name;
      openCamera(boolIsFrontCamera ? strFrontCameraName : strCameraName);
    }
  }
  if (webcamTexture && webcamTexture->width() > kFirstFrameWidth) {
    float w = static_cast<float>(webcamTexture->width());
    float h = static_cast<float>(webcamTexture->height());
    if (WEBCAM_IMAGE)
      WEBCAM_IMAGE->object().setLocalScale(w >= h ? Vec3{w / h, 1, 1} : Vec3{1, h / w, 1});
    if (CAPTURE_IMAGE) CAPTURE_IMAGE->object().setLocalScale({1, 1, 1});
    if (GUIDE_IMAGE) {
      GUIDE_IMAGE->object().setLocalScale({1, 1, 1});
      GUIDE_IMAGE->object().setLocalEuler(cameraAngles());
    }
  }
}

void CameraViewMenuScript::onEnable() {
  ++m_showing;
  if (webcamTexture) {
    // Hidden after a photo, with the texture stopped: back to the main camera. If it gives
    // no picture, the flag keeps describing the camera that is shown.
    bool wasFront = boolIsFrontCamera;
    boolIsFrontCamera = false;
    if (!openCamera(strCameraName)) boolIsFrontCamera = wasFront;
  }
  if (GUIDE_IMAGE) GUIDE_IMAGE->object().setActive(true);
  if (VIEW_CONTENT) VIEW_CONTENT->setActive(false);
  if (UI_BUTTON_TAKE_PHOTO) UI_BUTTON_TAKE_PHOTO->interactable = true;
}

void CameraViewMenuScript::OnMenuButtonChangeCameraPressed() {
  if (!webcamTexture || strFrontCameraName == strCameraName) return;
  // Without a front-facing camera there is nothing to change to.
  if (strFrontCameraName.empty()) return;
  // The flag (and with it the angles and their texts) changes only with the picture.
  boolIsFrontCamera = !boolIsFrontCamera;
  if (!openCamera(boolIsFrontCamera ? strFrontCameraName : strCameraName))
    boolIsFrontCamera = !boolIsFrontCamera;
}

void CameraViewMenuScript::changeAngle(int axis, float delta) {
  float* triple[2][3] = {{&floatCameraX, &floatCameraY, &floatCameraZ},
                         {&floatFrontCameraX, &floatFrontCameraY, &floatFrontCameraZ}};
  float& angle = *triple[boolIsFrontCamera ? 1 : 0][axis];
  angle += delta;
  // Strict tests: 0 and 360 both occur.
  if (delta > 0 && angle > 360) angle -= 360;
  if (delta < 0 && angle < 0) angle += 360;
  const Ref<Text>* texts[3] = {&TEXT_ROTATE_X, &TEXT_ROTATE_Y, &TEXT_ROTATE_Z};
  setText(*texts[axis], angleText(angle));
  if (WEBCAM_IMAGE) WEBCAM_IMAGE->object().setLocalEuler(cameraAngles());
  if (CAPTURE_IMAGE)
    CAPTURE_IMAGE->object().setLocalEuler({floatCaptureX, floatCaptureY, floatCaptureZ});
}

void CameraViewMenuScript::OnMenuButtonTakePhotoPressed() {
  // The overlay is not part of the picture.
  if (GUIDE_IMAGE) GUIDE_IMAGE->object().setActive(false);
  startRoutine(TakePhoto());
}

Routine CameraViewMenuScript::TakePhoto() {
  co_await endOfFrame();
  if (webcamTexture) {
    Engine::Screen screen = engine().screen();
    int W = screen.width, H = screen.height;
    // The band the camera shows, to stay on screen while the photo is saved; a landscape
    // or short screen leaves the part off the screen black.
    Bitmap shown = capture_block::read(engine().renderer(), {0, (H - W) / 2, W, W})
                       .value_or(Bitmap{W, W, std::vector<uint8_t>(size_t(W) * W * 4, 0)});
    auto band = std::make_shared<Texture>(W, W, TextureFormat::RGB24);
    band->assign(W, W, std::move(shown.rgba));
    if (CAPTURE_IMAGE) CAPTURE_IMAGE->sprite = Sprite::create(band, {0, 0, W, W}, {0, 0});
    // The window may have changed size since the view started: the capture block is
    // worked out for the screen of this photo.
    fitViewContent();
    if (VIEW_CONTENT) VIEW_CONTENT->setActive(true);
    if (UI_BUTTON_TAKE_PHOTO) UI_BUTTON_TAKE_PHOTO->interactable = false;
    webcamTexture->stop();
  }
  startRoutine(CapturePhoto());
}

Bitmap CameraViewMenuScript::photoPixels() const {
  const int side = slot_picture::kPhotoSize;
  if (webcamTexture) {
    Engine::Screen screen = engine().screen();
    if (auto read = capture_block::read(engine().renderer(),
                                        capture_block::rect(screen.width, screen.height)))
      return *std::move(read);
  } else if (TextureRef content = engine().assets().builtinTexture("content_default")) {
    // Its bottom-left block, opaque.
    Bitmap block{side, side, std::vector<uint8_t>(size_t(side) * side * 4)};
    std::vector<Color> colors = content->getPixels(0, 0, side, side);
    for (int j = 0; j < side; ++j)
      for (int i = 0; i < side; ++i) {
        const Color& c = colors[static_cast<size_t>(j) * side + i];
        uint8_t* p = &block.rgba[(static_cast<size_t>(side - 1 - j) * side + i) * 4];
        p[0] = toByte(c.r);
        p[1] = toByte(c.g);
        p[2] = toByte(c.b);
        p[3] = 255;
      }
    return block;
  }
  // Opaque black, as a photo nothing could be read into.
  Bitmap black{side, side, std::vector<uint8_t>(size_t(side) * side * 4, 0)};
  for (size_t i = 3; i < black.rgba.size(); i += 4) black.rgba[i] = 255;
  return black;
}

Routine CameraViewMenuScript::CapturePhoto() {
  int showing = m_showing;
  // The read below must see a frame in which the capture block shows the new picture.
  co_await endOfFrame();
  slot_picture::Photo photo = slot_picture::photoOf(engine().services().image(), photoPixels());
  if (CAMERA_SAVE_VIEW) CAMERA_SAVE_VIEW->setActive(true);
  if (SCRIPT_CAMERA_SCROLL_SAVE) SCRIPT_CAMERA_SCROLL_SAVE->LoadPhoto(std::move(photo));
  co_await seconds(1);
  // Shown again meanwhile (closed and opened): that showing is not this photo's.
  if (showing == m_showing) object().setActive(false);
}

void CameraViewMenuScript::OnButtonClosePressed() {
  if (webcamTexture) {
    webcamTexture->stop();
    webcamTexture.reset();
  }
  object().setActive(false);
}

void CameraViewMenuScript::_DEBUG(const std::string& strText) {
  if (!DEBUG_TEXT) return;
  std::string t = DEBUG_TEXT->text + strText + "\n";
  if (t.size() > 1024) t = strText + "\n";
  DEBUG_TEXT->text = t;
}

}  // namespace peekshot::game
