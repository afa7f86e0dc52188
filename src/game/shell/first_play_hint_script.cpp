/*
 * Shows a hint until the hero first moves, then fades it over a set number of frames and switches
 * its object off. The stored key is read once at start and written when the fade begins; intFade
 * carries the state between updates, negative meaning still waiting.
 */
#include "game/shell/first_play_hint_script.h"

#include "engine/core/engine.h"
#include "engine/services/preference_store.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"

namespace peekshot::game {

void FirstPlayHintScript::describe(engine::Describe<FirstPlayHintScript>& d) {
  using H = FirstPlayHintScript;
  d.field("SCRIPT_ZUV_BOY", &H::SCRIPT_ZUV_BOY)
      .field("TEXT", &H::TEXT)
      .field("PANEL", &H::PANEL)
      .field("HINT_KEY", &H::HINT_KEY)
      .field("FADE_FRAMES", &H::FADE_FRAMES)
      .field("intFade", &H::intFade);
}

void FirstPlayHintScript::start() {
  if (engine().store().getInt(key(), 0) != 0) {
    object().setActive(false);
    return;
  }
  // The starting alphas are kept so that the fade scales them instead of jumping to full opacity.
  if (TEXT) m_textAlpha = TEXT->color.a;
  if (PANEL) m_panelAlpha = PANEL->color.a;
  intFade = -1;
}

void FirstPlayHintScript::update() {
  ZUVBoyScript* boy = SCRIPT_ZUV_BOY.get();
  if (intFade < 0) {
    // The first move: the hero leaves the point where its fly-in ended.
    if (!boy || boy->boolIsInitail) return;
    if (boy->floatX == boy->TARGET_X && boy->floatY == boy->TARGET_Y) return;
    auto& store = engine().store();
    // Saved as the fade begins, so leaving the game halfway through it still counts as seen.
    store.setInt(key(), 1);
    store.save();
    intFade = FADE_FRAMES;
  }
  // Paused, the hint holds with everything else.
  if (GameRound* game = boy ? boy->SCRIPT_MAIN_GAME.get() : nullptr)
    if (game->PAUSE) return;
  intFade -= 1;
  if (intFade <= 0) {
    object().setActive(false);
    return;
  }
  // With 15 frames the first fading update gives 14/15, so an alpha of 0.6 becomes 0.56; the
  // fifteenth switches the object off.
  float left = FADE_FRAMES > 0 ? static_cast<float>(intFade) / static_cast<float>(FADE_FRAMES) : 0;
  if (TEXT) TEXT->color.a = m_textAlpha * left;
  if (PANEL) PANEL->color.a = m_panelAlpha * left;
}

}  // namespace peekshot::game
