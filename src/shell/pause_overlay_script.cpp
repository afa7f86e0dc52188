#include "shell/pause_overlay_script.h"

#include "audio/sound_player_script.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "shell/main_game_script.h"

namespace peekshot::game {

void PauseOverlayScript::describe(platform::Describe<PauseOverlayScript>& d) {
  d.field("SCRIPT_MAIN_GAME", &PauseOverlayScript::SCRIPT_MAIN_GAME)
      .field("OVERLAY", &PauseOverlayScript::OVERLAY);
}

void PauseOverlayScript::update() {
  MainGameScript* game = SCRIPT_MAIN_GAME.get();
  if (!game) return;
  auto& input = engine().input();
  // A finished play (game over, stage complete) has nothing left to pause.
  if (!game->STOP &&
      (input.keyWentDown(platform::Key::P) || input.keyWentDown(platform::Key::Pause))) {
    // The same answer as the button: its click, then its handler.
    if (SoundPlayerScript* sound = game->SOUND_PLAYER.get()) sound->PlaySoundButton();
    game->OnButtonPausePressed();
  }
  if (OVERLAY) OVERLAY->setActive(game->PAUSE && !game->STOP);
}

}  // namespace peekshot::game
