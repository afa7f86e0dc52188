/*
 * Each frame turns a pause key press into the pause button's handler, sets the overlay from the
 * controller's flags, and counts frames without mouse use to decide whether the cursor shows. The
 * overlay is set after the key is handled, so a flag the handler changes shows in the same frame.
 */
#include "game/shell/pause_overlay_script.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/services/app_control.h"
#include "game/audio/sound_player_script.h"
#include "game/shell/main_game_script.h"

namespace peekshot::game {

void PauseOverlayScript::describe(engine::Describe<PauseOverlayScript>& d) {
  d.field("SCRIPT_MAIN_GAME", &PauseOverlayScript::SCRIPT_MAIN_GAME)
      .field("OVERLAY", &PauseOverlayScript::OVERLAY);
}

void PauseOverlayScript::update() {
  MainGameScript* game = SCRIPT_MAIN_GAME.get();
  if (!game) return;
  auto& input = engine().input();
  // A finished play (game over, stage complete) has nothing left to pause.
  if (!game->STOP && input.keyWentDown(engine::Key::Pause)) {
    // The same answer as the button: its click, then its handler.
    if (SoundPlayerScript* sound = game->SOUND_PLAYER.get()) sound->PlaySoundButton();
    game->OnButtonPausePressed();
  }
  if (OVERLAY) OVERLAY->setActive(game->PAUSE && !game->STOP);

  bool pointer = input.pointerUsed() || input.lastDevice() == engine::InputDevice::Pointer;
  m_framesWithoutPointer = pointer ? 0 : m_framesWithoutPointer + 1;
  bool hide = m_framesWithoutPointer >= kHidePointerFrames;
  // The app is told only when the answer changes: at the 90th frame without the pointer, then at
  // the first frame with it.
  if (hide != m_pointerHidden) {
    m_pointerHidden = hide;
    engine().app().setPointerVisible(!hide);
  }
}

void PauseOverlayScript::onDisable() {
  // The count restarts too; left at 90, it would hide the cursor again on the first update after
  // re-enabling.
  if (!m_pointerHidden) return;
  m_pointerHidden = false;
  m_framesWithoutPointer = 0;
  engine().app().setPointerVisible(true);
}

}  // namespace peekshot::game
