#pragma once

#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/core/worker_pool.h"
#include "game/photo/dropped_photo.h"

namespace peekshot::engine {
class Object;
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

class CameraScrollSaveScript;

// Picture files dropped onto the window while the menu is open become new photos: each is
// read and converted on the run's workers, then handed to the save list exactly as a
// camera photo is. A file that cannot be used leaves one line in DROP_TEXT and changes
// nothing.
class PhotoDropScript : public engine::Component {
 public:
  engine::Ref<engine::Object> CAMERA_SAVE_VIEW;
  engine::Ref<CameraScrollSaveScript> SCRIPT_CAMERA_SCROLL_SAVE;
  engine::Ref<engine::Text> DROP_TEXT;
  int intReading = 0;  // files being read

  PhotoDropScript();
  ~PhotoDropScript() override;
  static void describe(engine::Describe<PhotoDropScript>& d);
  void update() override;

 private:
  void onPrepared(const DroppedPhoto& result);
  // The files being read; what one brings after the component is gone is dropped.
  std::vector<engine::JobHandle> m_reading;
};

}  // namespace peekshot::game
