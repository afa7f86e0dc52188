/*
 * Answers a press on a non-interactable button with a shake and, when sound is on, a clip. Each
 * update first looks for a new press, then moves a running shake on by one frame, so a press
 * already shifts the button in the same update.
 */
#include "game/shell/locked_button_script.h"

#include <cmath>
#include <numbers>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/prefs/preference_keys.h"
#include "game/prefs/stored_preferences.h"

namespace peekshot::game {

void LockedButtonScript::describe(engine::Describe<LockedButtonScript>& d) {
  using L = LockedButtonScript;
  d.field("SHAKE_FRAMES", &L::SHAKE_FRAMES)
      .field("SHAKE_AMPLITUDE", &L::SHAKE_AMPLITUDE)
      .field("audioSOUND_LOCKED", &L::audioSOUND_LOCKED)
      .field("intShake", &L::intShake);
}

void LockedButtonScript::start() {
  // The resting place is read once, before any shake, and each offset is taken from it.
  if (auto* rect = object().get<engine::RectTransform>()) m_home = rect->anchoredPosition();
  m_audio = &object().add<engine::AudioSource>();
}

void LockedButtonScript::update() {
  auto* button = object().get<engine::Button>();
  auto* rect = object().get<engine::RectTransform>();
  auto& input = engine().input();
  if (button && !button->interactable && input.pointerWentDown()) {
    auto hits = engine().ui().raycast(input.pointerPosition());
    // Only the first hit counts, so a press on something lying over the button does not set it
    // off.
    if (!hits.empty() && hits.front() == &object()) {
      intShake = SHAKE_FRAMES;
      if (m_audio && StoredPreferences::soundOn(engine().store())) {
        m_audio->clip = audioSOUND_LOCKED;
        m_audio->play();
      }
    }
  }
  if (!rect || intShake <= 0) return;
  intShake -= 1;
  // Players who asked for less flashing get the sound alone.
  if (engine().store().getInt(keys::kReduceFlashing, 0) == 1) intShake = 0;
  // A quick side-to-side shake that dies away, ending where it started.
  float left =
      SHAKE_FRAMES > 0 ? static_cast<float>(intShake) / static_cast<float>(SHAKE_FRAMES) : 0;
  // With 12 frames and amplitude 14, counts 11, 10 and 9 give about -12.8, 0 and 10.5: odd counts
  // swing to alternate sides, even ones pass through the middle, and 0 lands on m_home.
  float dx = SHAKE_AMPLITUDE * left *
             std::sin(static_cast<float>(intShake) * std::numbers::pi_v<float> / 2);
  rect->setAnchoredPosition({m_home.x + dx, m_home.y});
}

}  // namespace peekshot::game
