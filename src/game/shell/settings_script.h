#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/input/controls.h"

namespace peekshot::engine {
class Slider;
class PreferenceStore;
class Text;
}  // namespace peekshot::engine

namespace peekshot::game {

class MusicPlayerScript;

// The settings panel of the title: music and effects volume, fullscreen, reduced
// flashing, whether the stages show the player's own photos first, and the controls. Values live in
// the preference store under keys of our own; a volume change is heard at once and saved when the
// slider is let go.
class SettingsScript : public engine::Component {
 public:
  engine::Ref<engine::Object> PANEL;
  engine::Ref<engine::Slider> SLIDER_MUSIC;
  engine::Ref<engine::Slider> SLIDER_EFFECTS;
  engine::Ref<engine::Text> TEXT_MUSIC;
  engine::Ref<engine::Text> TEXT_EFFECTS;
  engine::Ref<engine::Text> TEXT_FULLSCREEN;
  engine::Ref<engine::Text> TEXT_REDUCE_FLASHING;
  engine::Ref<engine::Text> TEXT_OWN_PHOTOS_FIRST;
  engine::Ref<MusicPlayerScript> MUSIC_PLAYER;
  // The controls page: one row per action (a button whose text names its key, or its pad
  // button once a pad was used last), a status line, reset and done.
  engine::Ref<engine::Object> CONTROLS_PANEL;
  std::vector<engine::Ref<engine::Text>> CONTROL_TEXTS;
  engine::Ref<engine::Text> TEXT_CONTROLS_STATUS;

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
  // Switches the own-photos-first setting (keys::kOwnPhotosFirst) and saves it; the next
  // stage start draws by it.
  void OnButtonOwnPhotosFirstPressed();
  void OnButtonControlsPressed();
  void OnButtonControlsClosePressed();
  // Row `intIndex` (an action): the next key or pad button pressed becomes its own.
  void OnControlPressed(int intIndex);
  void OnButtonResetControlsPressed();

 private:
  void showValues();
  void showControls();
  void followControlChoice();
  // The player's form of a text the engine names in English (an action, a key, a button).
  std::string translated(std::string_view english) const;
  std::string refusalText(const engine::Controls::Refusal& refused, const std::string& name) const;
  bool m_dirty = false;
  int m_waiting = -1;  // the action waiting for a key or button
  int64_t m_waitFrame = 0;
};

}  // namespace peekshot::game
