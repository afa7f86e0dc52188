/*
 * Takes the picture files dropped in a frame, has worker jobs prepare them, and passes usable
 * results to the save list. update submits one job per path and keeps its handle, and onPrepared
 * receives that job's result. intReading links the two: it rises at submission and falls at
 * delivery.
 */
#include "game/photo/photo_drop_script.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/services/translator.h"
#include "engine/ui/text.h"
#include "game/photo/camera_scroll_save_script.h"

namespace peekshot::game {

PhotoDropScript::PhotoDropScript() = default;
PhotoDropScript::~PhotoDropScript() {
  // A job's completion reaches this component through a Ref and does nothing once that is empty;
  // cancelling here also gives up reads nobody is waiting for.
  for (engine::JobHandle& job : m_reading) job.cancel();
}

void PhotoDropScript::describe(engine::Describe<PhotoDropScript>& d) {
  using M = PhotoDropScript;
  d.field("CAMERA_SAVE_VIEW", &M::CAMERA_SAVE_VIEW)
      .field("SCRIPT_CAMERA_SCROLL_SAVE", &M::SCRIPT_CAMERA_SCROLL_SAVE)
      .field("DROP_TEXT", &M::DROP_TEXT)
      .field("intReading", &M::intReading);
}

void PhotoDropScript::update() {
  const auto& dropped = engine().input().droppedFiles();
  if (dropped.empty()) return;
  // Handles of finished jobs are removed only when the next drop arrives, which keeps the list
  // from growing with every file of the run.
  std::erase_if(m_reading, [](const engine::JobHandle& job) { return !job.pending(); });
  engine::Ref<PhotoDropScript> self(this);
  for (const std::string& path : dropped) {
    ++intReading;
    if (DROP_TEXT) DROP_TEXT->text = engine::N_("Reading the picture...");
    const engine::ImageCodec* codec = &engine().services().image();
    // The worker's lambda holds just the codec pointer and its own copy of the path, so it never
    // touches this component.
    m_reading.push_back(engine().services().workers().submit(
        [codec, path](const engine::JobToken&) { return prepareDroppedPhoto(*codec, path); },
        [self](DroppedPhoto result) {
          if (PhotoDropScript* script = self.get()) script->onPrepared(result);
        }));
  }
}

void PhotoDropScript::onPrepared(const DroppedPhoto& result) {
  // Lowered before the early returns, so an unusable or refused file also counts as read.
  --intReading;
  if (result.photo.empty()) {
    if (DROP_TEXT) DROP_TEXT->text = result.error;
    return;
  }
  // A photo waiting in the save list is never replaced unasked: the drop is refused.
  if (SCRIPT_CAMERA_SCROLL_SAVE && SCRIPT_CAMERA_SCROLL_SAVE->photoWaiting()) {
    SCRIPT_CAMERA_SCROLL_SAVE->showHint(
        engine::tr(engine().services(), CameraScrollSaveScript::kWaitingLine));
    engine().log().line(std::string("photo drop: ") + CameraScrollSaveScript::kWaitingLine);
    return;
  }
  if (DROP_TEXT) DROP_TEXT->text = "";
  if (CAMERA_SAVE_VIEW) CAMERA_SAVE_VIEW->setActive(true);
  if (SCRIPT_CAMERA_SCROLL_SAVE) SCRIPT_CAMERA_SCROLL_SAVE->LoadPhoto(result.photo);
}

}  // namespace peekshot::game
