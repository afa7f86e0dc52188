#pragma once

#include <string>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/core/worker_pool.h"
#include "engine/services/translator.h"

namespace peekshot::engine {
class Object;
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

class AdmobScript;
class CameraScrollPhotoScript;

// The menu of the photo library: walks the permission chain (storage, camera, audio) and
// keeps the permission panel up while one is missing, seeds empty photo slots with the
// default photo, opens the camera view, the photo list and the web image view, and
// returns to the stage select.
class MenuScript : public engine::Component {
 public:
  engine::Ref<engine::Object> PERMISSION_VIEW;
  engine::Ref<engine::Text> PERMISSION_TEXT;
  engine::Ref<engine::Object> CAMERA_VIEW;
  engine::Ref<engine::Object> CAMERA_PHOTO_VIEW;
  engine::Ref<CameraScrollPhotoScript> SCRIPT_CAMERA_SCROLL_PHOTO;
  engine::Ref<engine::Object> WWW_VIEW;
  engine::Ref<AdmobScript> SCRIPT_ADMOB;
  // Optional: a line on the panel once the player has refused the permission it asks for.
  // An answer lasts for the run, so asking again changes nothing; the line says so.
  engine::Ref<engine::Text> PERMISSION_REFUSED;
  static constexpr const char* kRefusedLine =
      engine::N_("Refused for this run. Back returns to the title.");

  // The chain, in the order it is walked.
  static constexpr const char* kPermissions[] = {
      "android.permission.WRITE_EXTERNAL_STORAGE",
      "android.permission.CAMERA",
      "android.permission.RECORD_AUDIO",
  };

  static void describe(engine::Describe<MenuScript>& d);
  void start() override;
  void update() override;
  void onDestroy() override;

  // Requests the first permission of the chain that is not granted, and only that one.
  void RequestPermission();
  void OnMenuButtonCameraPressed();
  void OnMenuButtonCameraPhotoPressed();
  void OnMenuButtonWWWPressed();
  void OnButtonClosePressed();

 private:
  engine::Routine LoadPhotoImage();
  // Gives every slot that is still empty this photo (Base64 PNG text), then stores the count.
  void seedSlots(const std::string& photo);
  // The first permission of the chain that is missing, or null when all are granted.
  const char* firstMissing() const;
  // The permission the player refused last, if any.
  std::string m_refused;
  // The default photo being encoded for the empty slots.
  engine::JobHandle m_seeding;
};

}  // namespace peekshot::game
