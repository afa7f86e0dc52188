#pragma once

#include "engine/core/component_type.h"
#include "engine/core/ref.h"

namespace peekshot::engine {
class Slider;
class PreferenceStore;
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

class MusicPlayerScript;

// The settings panel of the title: music and effects volume, fullscreen, reduced
// flashing, and the controls. Values live in the preference store under keys of our own; a volume
// change is heard at once and saved when the slider is let go.
class SettingsScript : public engine::Component {
 public:
  engine::Ref<engine::Object> PANEL;
  engine::Ref<engine::Slider> SLIDER_MUSIC;
  engine::Ref<engine::Slider> SLIDER_EFFECTS;
  engine::Ref<engine::Text> TEXT_MUSIC;
  engine::Ref<engine::Text> TEXT_EFFECTS;
  engine::Ref<engine::Text> TEXT_FULLSCREEN;
  engine::Ref<engine::Text> TEXT_REDUCE_FLASHING;
  engine::Ref<MusicPlayerScript> MUSIC_PLAYER;

  static void describe(engine::Describe<SettingsScript>& d);
  // Hides the panel; at the first start of a run the stored fullscreen choice is applied.
  void start() override;
  // While the panel shows: follows the sliders.
  void update() override;

  void OnButtonSettingsPressed();
  void OnButtonSettingsClosePressed();
  void OnButtonFullscreenPressed();
  // Switches the reduce-flashing setting (keys::kReduceFlashing) and saves it.
  void OnButtonReduceFlashingPressed();

 private:
  void showValues();
  bool m_dirty = false;
};

}  // namespace peekshot::game
