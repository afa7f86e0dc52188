// Stage unlocks, the stage buttons and the progress bar: the controller's share of the
// road from one stage to the next.
#include "audio/music_player_script.h"
#include "platform/core/engine.h"
#include "platform/store/preference_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "shell/main_game_script.h"
#include "shell/preference_keys.h"

namespace peekshot::game {

// Works in two passes over the stage buttons: the first shows them all as open, the second locks
// those whose stored flag is 0.
void MainGameScript::updateUnlockStage() {
  platform::Object* buttons[keys::kStageCount];
  for (int n = 1; n <= keys::kStageCount; ++n) {
    buttons[n - 1] = engine().find("BUTTON_STAGE_" + std::to_string(n));
    // All buttons are looked up before any is changed, so a scene lacking one is left untouched.
    if (!buttons[n - 1]) return;  // not the stage select
  }
  auto sprite = [this](size_t i) {
    // Entry 0 is the locked picture and entry n the open picture of stage n; a list that is too
    // short yields no sprite.
    return i < SPRITE_BUTTON_STAGES.size() ? SPRITE_BUTTON_STAGES[i] : nullptr;
  };
  auto show = [](platform::Object* o, const platform::SpriteRef& s, bool usable) {
    if (auto* image = o->get<platform::Image>()) image->sprite = s;
    if (auto* button = o->get<platform::Button>()) button->interactable = usable;
  };
  for (int n = 1; n <= keys::kStageCount; ++n)
    show(buttons[n - 1], sprite(static_cast<size_t>(n)), true);
  auto& store = engine().store();
  // Without a stored value stage 1 counts as open and the others as locked.
  for (int n = 1; n <= keys::kStageCount; ++n)
    if (store.getInt(keys::unlockStage(n), n == 1 ? 1 : 0) == 0)
      show(buttons[n - 1], sprite(0), false);
}

void MainGameScript::OnButtonStagePressed(int intIndex) {
  // Anything outside 2 to 4 leads to stage 1, so 0 and 7 both load "Stage1".
  int stage = intIndex >= 2 && intIndex <= 4 ? intIndex : 1;
  swapTo("Stage" + std::to_string(stage));
}

// The stage must be 1 to 4, as it indexes the four flags directly.
void MainGameScript::completeInto(int stage) {
  STOP = true;
  bool* pending[] = {&boolIsStage1, &boolIsStage2, &boolIsStage3, &boolIsStage4};
  *pending[stage - 1] = true;
  floatTimeDelay = kCountdownFrames;
  if (MUSIC_PLAYER) MUSIC_PLAYER->StopMusic();
  auto& store = engine().store();
  // Saved now rather than after the countdown, so leaving during it keeps the unlock.
  store.setInt(keys::unlockStage(stage), 1);
  store.save();
}

void MainGameScript::updateStageProgress(int intTarget, int intMaxTarget) {
  platform::Object* bar = engine().find("STAGE_PROGRESS");
  if (!bar) return;
  // Divided as floats: 3 of 12 gives 0.25, where integers would give 0.
  if (auto* slider = bar->get<platform::Slider>())
    slider->setValue(static_cast<float>(intTarget) / static_cast<float>(intMaxTarget));
}

}  // namespace peekshot::game
