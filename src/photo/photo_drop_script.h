#pragma once

#include <memory>

#include "photo/dropped_photo.h"
#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace peekshot::platform {
class BackgroundTasks;
class Object;
class Text;
}  // namespace peekshot::platform

namespace peekshot::game {

class CameraScrollSaveScript;

// Picture files dropped onto the window while the menu is open become new photos: each is
// read and converted off the frame's time, then handed to the save list exactly as a
// camera photo is. A file that cannot be used leaves one line in DROP_TEXT and changes
// nothing.
class PhotoDropScript : public platform::Component {
 public:
  platform::Ref<platform::Object> CAMERA_SAVE_VIEW;
  platform::Ref<CameraScrollSaveScript> SCRIPT_CAMERA_SCROLL_SAVE;
  platform::Ref<platform::Text> DROP_TEXT;
  int intReading = 0;  // files being read

  PhotoDropScript();
  ~PhotoDropScript() override;
  static void describe(platform::Describe<PhotoDropScript>& d);
  void update() override;

 private:
  void onPrepared(const DroppedPhoto& result);
  std::unique_ptr<platform::BackgroundTasks> m_tasks;
};

}  // namespace peekshot::game
