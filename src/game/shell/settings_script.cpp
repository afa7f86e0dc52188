/*
 * Runs the settings panel and its controls page. The preference store holds the values: showValues
 * copies them to sliders and labels, update copies moved sliders back, and the on/off buttons
 * write and save at once. On the controls page m_waiting holds the index of the action waiting for
 * a new key, or -1 for none; picking a row sets it, followControlChoice takes the next press and
 * clears it once accepted, and showControls redraws the rows. The bindings themselves live in the
 * input's Controls and are stored after each accepted change.
 */
#include "game/shell/settings_script.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/controls.h"
#include "engine/input/input.h"
#include "engine/services/app_control.h"
#include "engine/services/preference_store.h"
#include "engine/services/translator.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/audio/music_player_script.h"
#include "game/prefs/preference_keys.h"
#include "game/prefs/stored_controls.h"
#include "game/prefs/stored_preferences.h"

namespace peekshot::game {

namespace {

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
      .field("TEXT_REDUCE_FLASHING", &S::TEXT_REDUCE_FLASHING)
      .setting("TEXT_OWN_PHOTOS_FIRST", &S::TEXT_OWN_PHOTOS_FIRST)
      .field("MUSIC_PLAYER", &S::MUSIC_PLAYER)
      .setting("CONTROLS_PANEL", &S::CONTROLS_PANEL)
      .setting("CONTROL_TEXTS", &S::CONTROL_TEXTS)
      .setting("TEXT_CONTROLS_STATUS", &S::TEXT_CONTROLS_STATUS);
  d.method("OnButtonControlsPressed", &S::OnButtonControlsPressed)
      .method("OnButtonControlsClosePressed", &S::OnButtonControlsClosePressed)
      .method("OnControlPressed", &S::OnControlPressed)
      .method("OnButtonResetControlsPressed", &S::OnButtonResetControlsPressed);
  d.method("OnButtonSettingsPressed", &S::OnButtonSettingsPressed)
      .method("OnButtonSettingsClosePressed", &S::OnButtonSettingsClosePressed)
      .method("OnButtonFullscreenPressed", &S::OnButtonFullscreenPressed)
      .method("OnButtonReduceFlashingPressed", &S::OnButtonReduceFlashingPressed)
      .method("OnButtonOwnPhotosFirstPressed", &S::OnButtonOwnPhotosFirstPressed);
}

void SettingsScript::start() {
  if (PANEL) PANEL->setActive(false);
  if (CONTROLS_PANEL) CONTROLS_PANEL->setActive(false);
  // The sliders share the stored volume's own range, 0 to kFullVolume, so a slider value needs
  // only rounding, not scaling, before it is stored.
  for (engine::Slider* s : {SLIDER_MUSIC.get(), SLIDER_EFFECTS.get()}) {
    if (!s) continue;
    s->interactable = true;
    s->setMinValue(0);
    s->setMaxValue(static_cast<float>(keys::kFullVolume));
  }
  auto& store = engine().store();
  // toggleFullscreen flips the mode and cannot set it, so it is called only when the present mode
  // differs from the stored one.
  if (!g_fullscreenApplied) {
    g_fullscreenApplied = true;
    bool wanted = store.getInt(keys::kFullscreen, 0) == 1;
    if (wanted != engine().app().isFullscreen()) engine().app().toggleFullscreen();
  }
}

// Works from the store towards the widgets, so a caller writes the store first. Setting the
// sliders here also snaps them to whole numbers.
void SettingsScript::showValues() {
  auto& store = engine().store();
  int music = StoredPreferences::volume(store, keys::kMusicVolume);
  int effects = StoredPreferences::volume(store, keys::kEffectsVolume);
  if (SLIDER_MUSIC) SLIDER_MUSIC->setValue(static_cast<float>(music));
  if (SLIDER_EFFECTS) SLIDER_EFFECTS->setValue(static_cast<float>(effects));
  if (TEXT_MUSIC)
    TEXT_MUSIC->text = engine::tr(engine().services(), "Music  {} %", {std::to_string(music)});
  if (TEXT_EFFECTS)
    TEXT_EFFECTS->text =
        engine::tr(engine().services(), "Effects  {} %", {std::to_string(effects)});
  if (TEXT_FULLSCREEN)
    TEXT_FULLSCREEN->text = engine().app().isFullscreen() ? engine::N_("Fullscreen: on")
                                                          : engine::N_("Fullscreen: off");
  if (TEXT_REDUCE_FLASHING)
    TEXT_REDUCE_FLASHING->text = store.getInt(keys::kReduceFlashing, 0) == 1
                                     ? engine::N_("Fewer flashes: on")
                                     : engine::N_("Fewer flashes: off");
  if (TEXT_OWN_PHOTOS_FIRST)
    TEXT_OWN_PHOTOS_FIRST->text = store.getInt(keys::kOwnPhotosFirst, 0) == 1
                                      ? engine::N_("Own photos first: on")
                                      : engine::N_("Own photos first: off");
}

void SettingsScript::update() {
  // While the panel is hidden its sliders are not read, so whatever they hold before the first
  // showValues does not reach the store.
  if (!PANEL || !PANEL->activeInHierarchy()) return;
  if (CONTROLS_PANEL && CONTROLS_PANEL->activeInHierarchy()) {
    // The choice is taken before the rows are redrawn, so a new binding shows in the same frame.
    // Redrawing every frame also switches between key and pad names as soon as the player changes
    // device.
    followControlChoice();
    showControls();
  } else {
    // Drops an unfinished choice when the controls page is no longer shown; otherwise a later key
    // press would be taken as the new binding.
    m_waiting = -1;
  }
  auto& store = engine().store();
  bool changed = false;
  // Compares the rounded slider with the stored volume and writes only a difference: 41.6 becomes
  // 42 and is stored once, and the next frame finds 42 on both sides. A missing slider is skipped.
  // Both calls share the changed flag, so moving either one refreshes everything once.
  auto follow = [&](engine::Slider* slider, const char* key) {
    if (!slider) return;
    int value = static_cast<int>(std::lround(slider->value()));
    if (value == StoredPreferences::volume(store, key)) return;
    store.setInt(key, value);
    changed = true;
  };
  follow(SLIDER_MUSIC.get(), keys::kMusicVolume);
  follow(SLIDER_EFFECTS.get(), keys::kEffectsVolume);
  if (changed) {
    // Stays set through the frames of a drag, until the save below or the one on closing clears
    // it.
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

// The sliders are loaded in the same call that shows the panel. If update ran on the open panel
// first, it would take their old positions for the player's moves and store them.
void SettingsScript::OnButtonSettingsPressed() {
  if (!PANEL) return;
  PANEL->setActive(true);
  showValues();
}

void SettingsScript::OnButtonSettingsClosePressed() {
  // Once the panel is hidden update returns early, so a change not yet saved has to be saved here.
  if (m_dirty) engine().store().save();
  m_dirty = false;
  if (PANEL) PANEL->setActive(false);
}

// Row i shows the action whose enum value is i, so CONTROL_TEXTS must be in the order of
// engine::Action. Surplus rows are left alone, and missing ones are skipped. The names are those
// of the pad's buttons if a pad was used last, else those of the keys.
void SettingsScript::showControls() {
  const engine::Services& services = engine().services();
  const engine::Controls& controls = engine().input().controls();
  bool pad = engine().input().lastDevice() == engine::InputDevice::Gamepad;
  for (size_t i = 0; i < CONTROL_TEXTS.size() && i < engine::Controls::kCount; ++i) {
    engine::Text* t = CONTROL_TEXTS[i].get();
    if (!t) continue;
    auto a = static_cast<engine::Action>(i);
    const engine::Controls::Binding& b = controls.binding(a);
    // With nothing waiting, m_waiting is -1 and matches no row.
    std::string what = static_cast<int>(i) == m_waiting
                           ? engine::tr(services, "press a key or button")
                           : (pad ? translated(engine::Controls::padName(b.pad))
                                  : translated(engine::Controls::keyName(b.key)));
    t->text = translated(engine::Controls::words(a)) + ":  " + what;
  }
}

// For names that Controls supplies at run time; fixed sentences go through tr instead.
std::string SettingsScript::translated(std::string_view english) const {
  return engine().services().translator().translate(english);
}

void SettingsScript::followControlChoice() {
  // The press that picked the row is still reported as going down in that frame, so reading starts
  // one frame later: picked in frame 100, the first choice can come in frame 101.
  if (m_waiting < 0 || engine().time().frame <= m_waitFrame) return;
  engine::Input& input = engine().input();
  auto action = static_cast<engine::Action>(m_waiting);
  engine::Controls::Refusal refused;
  std::string name;  // of the key or button pressed
  bool chosen = false;
  // One press is taken per call, the first found in enum order. Keys are searched before pad
  // buttons, so a key wins if both go down in the same frame.
  for (int k = 0; k < static_cast<int>(engine::Key::Count) && !chosen; ++k) {
    auto key = static_cast<engine::Key>(k);
    // Back already closed the page (it answers the Done button); Shift only modifies Tab.
    if (key == engine::Key::Back || key == engine::Key::Shift || !input.keyWentDown(key)) continue;
    refused = input.controls().setKey(action, key);
    name = engine::Controls::keyName(key);
    chosen = true;
  }
  // The search ends before StickUp, so neither it nor the enum values after it can be bound.
  for (int b = 0; b < static_cast<int>(engine::PadButton::StickUp) && !chosen; ++b) {
    auto button = static_cast<engine::PadButton>(b);
    if (!input.padWentDown(button)) continue;
    refused = input.controls().setPad(action, button);
    name = engine::Controls::padName(button);
    chosen = true;
  }
  if (!chosen) return;
  // Set for accepted presses as well: refusalText then returns an empty text, which clears the
  // message of an earlier refusal.
  if (TEXT_CONTROLS_STATUS) TEXT_CONTROLS_STATUS->text = refusalText(refused, name);
  if (refused.refused()) return;  // still waiting for another one
  // Cleared only after the refusal test, so a refused press leaves the same row waiting and
  // nothing is stored.
  m_waiting = -1;
  stored_controls::save(engine().store(), input.controls());
}

std::string SettingsScript::refusalText(const engine::Controls::Refusal& refused,
                                        const std::string& name) const {
  const engine::Services& services = engine().services();
  // The owner is read only for Taken, where another action already has the key or button.
  switch (refused.why) {
    case engine::Controls::Refusal::Why::Taken:
      return engine::tr(services, "Not taken: {} is {}'s already",
                        {translated(name), translated(engine::Controls::words(refused.owner))});
    case engine::Controls::Refusal::Why::Menus:
      return engine::tr(services, "Not taken: {} is the menus'", {translated(name)});
    case engine::Controls::Refusal::Why::None:
      break;
  }
  return "";
}

// Opens with no row waiting and no old message, whatever state the page was last left in.
void SettingsScript::OnButtonControlsPressed() {
  if (!CONTROLS_PANEL) return;
  CONTROLS_PANEL->setActive(true);
  m_waiting = -1;
  if (TEXT_CONTROLS_STATUS) TEXT_CONTROLS_STATUS->text = "";
  showControls();
}

void SettingsScript::OnButtonControlsClosePressed() {
  m_waiting = -1;
  if (CONTROLS_PANEL) CONTROLS_PANEL->setActive(false);
}

void SettingsScript::OnControlPressed(int intIndex) {
  // The index is later cast to an Action, so one outside the known actions is ignored here.
  if (intIndex < 0 || intIndex >= engine::Controls::kCount) return;
  // The press that picked the row (Enter, Space, the south button) is not the choice; a
  // second press of the same row while it waits is (Space may be wanted back).
  if (m_waiting == intIndex) return;
  // Picking a different row while one waits simply moves the wait; the first row keeps its
  // binding.
  m_waiting = intIndex;
  m_waitFrame = engine().time().frame;
  if (TEXT_CONTROLS_STATUS) TEXT_CONTROLS_STATUS->text = "";
  showControls();
}

void SettingsScript::OnButtonResetControlsPressed() {
  // Ends any wait first, so the next key press does not at once change one of the restored
  // bindings.
  m_waiting = -1;
  engine().input().controls().reset();
  stored_controls::save(engine().store(), engine().input().controls());
  if (TEXT_CONTROLS_STATUS)
    TEXT_CONTROLS_STATUS->text = engine::N_("The controls are as they first were");
  showControls();
}

void SettingsScript::OnButtonFullscreenPressed() {
  auto& app = engine().app();
  // Worked out before the flip and then used for both the store and the label, so neither depends
  // on how soon the app reports its new mode.
  bool wanted = !app.isFullscreen();
  app.toggleFullscreen();
  engine().store().setInt(keys::kFullscreen, wanted ? 1 : 0);
  engine().store().save();
  if (TEXT_FULLSCREEN)
    TEXT_FULLSCREEN->text = wanted ? engine::N_("Fullscreen: on") : engine::N_("Fullscreen: off");
}

void SettingsScript::OnButtonReduceFlashingPressed() {
  auto& store = engine().store();
  // Only a stored 1 counts as on. An absent value reads as 0, so the first press stores 1 and the
  // next one 0.
  store.setInt(keys::kReduceFlashing, store.getInt(keys::kReduceFlashing, 0) == 1 ? 0 : 1);
  store.save();
  showValues();
}

void SettingsScript::OnButtonOwnPhotosFirstPressed() {
  auto& store = engine().store();
  // The same flip as for the flashes; showValues then redraws the label from what was stored.
  store.setInt(keys::kOwnPhotosFirst, store.getInt(keys::kOwnPhotosFirst, 0) == 1 ? 0 : 1);
  store.save();
  showValues();
}

}  // namespace peekshot::game
