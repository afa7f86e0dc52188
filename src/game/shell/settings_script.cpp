#include "game/shell/settings_script.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/services/app_control.h"
#include "engine/services/preference_store.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/audio/music_player_script.h"
#include "game/prefs/preference_keys.h"

namespace peekshot::game {

namespace {

int storedVolume(const engine::PreferenceStore& store, const char* key) {
  return std::clamp(store.getInt(key, keys::kFullVolume), 0, keys::kFullVolume);
}

// The stored fullscreen choice is applied once per run, not at every return to the title.
bool g_fullscreenApplied = false;

}  // namespace

void SettingsScript::describe(engine::Describe<SettingsScript>& d) {
  using S = SettingsScript;
  d.field("PANEL", &S::PANEL)
      .field("SLIDER_MUSIC", &S::SLIDER_MUSIC)
      .field("SLIDER_EFFECTS", &S::SLIDER_EFFECTS)
      .field("TEXT_MUSIC", &S::TEXT_MUSIC)
      .field("TEXT_EFFECTS", &S::TEXT_EFFECTS)
      .field("TEXT_FULLSCREEN", &S::TEXT_FULLSCREEN)
      .field("MUSIC_PLAYER", &S::MUSIC_PLAYER)
      .setting("TEXT_CONTROLS", &S::TEXT_CONTROLS);
  d.method("OnButtonSettingsPressed", &S::OnButtonSettingsPressed)
      .method("OnButtonSettingsClosePressed", &S::OnButtonSettingsClosePressed)
      .method("OnButtonFullscreenPressed", &S::OnButtonFullscreenPressed);
}

float SettingsScript::musicVolume(const engine::PreferenceStore& store) {
  return storedVolume(store, keys::kMusicVolume) / static_cast<float>(keys::kFullVolume);
}

float SettingsScript::effectsVolume(const engine::PreferenceStore& store) {
  return storedVolume(store, keys::kEffectsVolume) / static_cast<float>(keys::kFullVolume);
}

void SettingsScript::start() {
  if (PANEL) PANEL->setActive(false);
  for (engine::Slider* s : {SLIDER_MUSIC.get(), SLIDER_EFFECTS.get()}) {
    if (!s) continue;
    s->interactable = true;
    s->setMinValue(0);
    s->setMaxValue(static_cast<float>(keys::kFullVolume));
  }
  auto& store = engine().store();
  if (!g_fullscreenApplied) {
    g_fullscreenApplied = true;
    bool wanted = store.getInt(keys::kFullscreen, 0) == 1;
    if (wanted != engine().app().isFullscreen()) engine().app().toggleFullscreen();
  }
}

void SettingsScript::showValues() {
  auto& store = engine().store();
  int music = storedVolume(store, keys::kMusicVolume);
  int effects = storedVolume(store, keys::kEffectsVolume);
  if (SLIDER_MUSIC) SLIDER_MUSIC->setValue(static_cast<float>(music));
  if (SLIDER_EFFECTS) SLIDER_EFFECTS->setValue(static_cast<float>(effects));
  if (TEXT_MUSIC) TEXT_MUSIC->text = "Music  " + std::to_string(music) + " %";
  if (TEXT_EFFECTS) TEXT_EFFECTS->text = "Effects  " + std::to_string(effects) + " %";
  if (TEXT_FULLSCREEN)
    TEXT_FULLSCREEN->text = engine().app().isFullscreen() ? "Fullscreen: on" : "Fullscreen: off";
}

void SettingsScript::update() {
  if (!PANEL || !PANEL->activeInHierarchy()) return;
  if (TEXT_CONTROLS) {
    bool pad = engine().input().lastDevice() == engine::InputDevice::Gamepad;
    TEXT_CONTROLS->text = pad ? kPadControls : kKeyControls;
  }
  auto& store = engine().store();
  bool changed = false;
  auto follow = [&](engine::Slider* slider, const char* key) {
    if (!slider) return;
    int value = static_cast<int>(std::lround(slider->value()));
    if (value == storedVolume(store, key)) return;
    store.setInt(key, value);
    changed = true;
  };
  follow(SLIDER_MUSIC.get(), keys::kMusicVolume);
  follow(SLIDER_EFFECTS.get(), keys::kEffectsVolume);
  if (changed) {
    m_dirty = true;
    showValues();
    if (MUSIC_PLAYER) MUSIC_PLAYER->applyVolume();
  }
  // Saved once the slider is let go, not in every frame of a drag.
  if (m_dirty && !engine().input().mouseHeld() && engine().input().touches().empty()) {
    store.save();
    m_dirty = false;
  }
}

void SettingsScript::OnButtonSettingsPressed() {
  if (!PANEL) return;
  PANEL->setActive(true);
  showValues();
}

void SettingsScript::OnButtonSettingsClosePressed() {
  if (m_dirty) engine().store().save();
  m_dirty = false;
  if (PANEL) PANEL->setActive(false);
}

void SettingsScript::OnButtonFullscreenPressed() {
  auto& app = engine().app();
  bool wanted = !app.isFullscreen();
  app.toggleFullscreen();
  engine().store().setInt(keys::kFullscreen, wanted ? 1 : 0);
  engine().store().save();
  if (TEXT_FULLSCREEN) TEXT_FULLSCREEN->text = wanted ? "Fullscreen: on" : "Fullscreen: off";
}

}  // namespace peekshot::game
