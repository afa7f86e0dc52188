#pragma once

#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace peekshot::platform {
class Slider;
class PreferenceStore;
class Text;
}  // namespace peekshot::platform

namespace peekshot::game {

class MusicPlayerScript;

// The settings panel of the title: music and effects volume, fullscreen, and the
// controls. Values live in the preference store under keys of our own; a volume change is
// heard at once and saved when the slider is let go.
class SettingsScript : public platform::Component {
 public:
  platform::Ref<platform::Object> PANEL;
  platform::Ref<platform::Slider> SLIDER_MUSIC;
  platform::Ref<platform::Slider> SLIDER_EFFECTS;
  platform::Ref<platform::Text> TEXT_MUSIC;
  platform::Ref<platform::Text> TEXT_EFFECTS;
  platform::Ref<platform::Text> TEXT_FULLSCREEN;
  platform::Ref<MusicPlayerScript> MUSIC_PLAYER;

  static void describe(platform::Describe<SettingsScript>& d);
  // Hides the panel; at the first start of a run the stored fullscreen choice is applied.
  void start() override;
  // While the panel shows: follows the sliders.
  void update() override;

  void OnButtonSettingsPressed();
  void OnButtonSettingsClosePressed();
  void OnButtonFullscreenPressed();

  // A stored volume as a factor 0..1 (100 when never set).
  static float musicVolume(const platform::PreferenceStore& store);
  static float effectsVolume(const platform::PreferenceStore& store);

 private:
  void showValues();
  bool m_dirty = false;
};

}  // namespace peekshot::game
