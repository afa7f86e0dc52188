/*
 * Starts one background task for each dropped path and passes its result to onPrepared, so reading
 * does not hold up update(). intReading rises when a task starts and falls when its result
 * arrives, whether that is a photo or an error. Unset references are skipped.
 */
#include "photo/photo_drop_script.h"

#include "photo/camera_scroll_save_script.h"
#include "platform/core/background_tasks.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"

namespace peekshot::game {

// Defined here, where BackgroundTasks is a complete type: the unique_ptr member needs that to
// delete it, and the header only forward-declares it.
PhotoDropScript::PhotoDropScript() = default;
PhotoDropScript::~PhotoDropScript() = default;

void PhotoDropScript::describe(platform::Describe<PhotoDropScript>& d) {
  using M = PhotoDropScript;
  d.field("CAMERA_SAVE_VIEW", &M::CAMERA_SAVE_VIEW)
      .field("SCRIPT_CAMERA_SCROLL_SAVE", &M::SCRIPT_CAMERA_SCROLL_SAVE)
      .field("DROP_TEXT", &M::DROP_TEXT)
      .field("intReading", &M::intReading);
}

void PhotoDropScript::update() {
  const auto& dropped = engine().input().droppedFiles();
  if (dropped.empty()) return;
  if (!m_tasks)
    m_tasks = std::make_unique<platform::BackgroundTasks>(engine().services().mainThread());
  // A result may arrive after this script is gone, so the callback holds a Ref and tests it
  // instead of using a raw this.
  platform::Ref<PhotoDropScript> self(this);
  for (const std::string& path : dropped) {
    ++intReading;
    if (DROP_TEXT) DROP_TEXT->text = "Reading the picture...";
    m_tasks->run<DroppedPhoto>([path] { return prepareDroppedPhoto(path); },
                               [self](DroppedPhoto result) {
                                 if (PhotoDropScript* script = self.get())
                                   script->onPrepared(result);
                               });
  }
}

void PhotoDropScript::onPrepared(const DroppedPhoto& result) {
  --intReading;
  if (result.photo.empty()) {
    if (DROP_TEXT) DROP_TEXT->text = result.error;
    return;
  }
  if (DROP_TEXT) DROP_TEXT->text = "";
  if (CAMERA_SAVE_VIEW) CAMERA_SAVE_VIEW->setActive(true);
  if (SCRIPT_CAMERA_SCROLL_SAVE) SCRIPT_CAMERA_SCROLL_SAVE->LoadPhoto(result.photo);
}

}  // namespace peekshot::game
