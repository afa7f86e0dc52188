// Stage unlocks, the stage buttons and the progress bar: the controller's share of the
// road from one stage to the next.
#include "engine/core/engine.h"
#include "engine/services/preference_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/audio/music_player_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"

namespace peekshot::game {

// All the buttons are looked up before any is changed, so a scene lacking one of them is left
// untouched.
void MainGameScript::updateUnlockStage() {
  engine::Object* buttons[keys::kStageCount];
  for (int n = 1; n <= keys::kStageCount; ++n) {
    buttons[n - 1] = engine().find("BUTTON_STAGE_" + std::to_string(n));
    if (!buttons[n - 1]) return;  // not the stage select
  }
  // Index 0 is the locked look, n the look of stage n; a list too short for the index gives a null
  // sprite.
  auto sprite = [this](size_t i) {
    return i < SPRITE_BUTTON_STAGES.size() ? SPRITE_BUTTON_STAGES[i] : nullptr;
  };
  auto show = [](engine::Object* o, const engine::SpriteRef& s, bool usable) {
    if (auto* image = o->get<engine::Image>()) image->sprite = s;
    if (auto* button = o->get<engine::Button>()) button->interactable = usable;
  };
  for (int n = 1; n <= keys::kStageCount; ++n)
    show(buttons[n - 1], sprite(static_cast<size_t>(n)), true);
  auto& store = engine().store();
  // With nothing stored, stage 1 counts as open and the others as locked.
  for (int n = 1; n <= keys::kStageCount; ++n)
    if (store.getInt(keys::unlockStage(n), n == 1 ? 1 : 0) == 0)
      show(buttons[n - 1], sprite(0), false);
}

// Anything outside 2 to 4 leads to stage 1: 7 swaps to Stage1.
void MainGameScript::OnButtonStagePressed(int intIndex) {
  int stage = intIndex >= 2 && intIndex <= 4 ? intIndex : 1;
  swapTo("Stage" + std::to_string(stage));
}

// The stage must be 1 to 4, since it picks from a four-entry table. The flag raised here is what
// StageClearScript::update waits for, and the unlock is saved before the countdown runs.
void MainGameScript::completeStage(int stage) {
  STOP = true;
  bool* pending[] = {&boolIsStage1, &boolIsStage2, &boolIsStage3, &boolIsStage4};
  *pending[stage - 1] = true;
  floatTimeDelay = kCountdownFrames;
  if (MUSIC_PLAYER) MUSIC_PLAYER->StopMusic();
  auto& store = engine().store();
  store.setInt(keys::unlockStage(stage), 1);
  store.save();
}

// The bar gets the fraction of the goal, the label that fraction of 90: 450 of 900 gives 0.5 and
// 45 %. Widening the product keeps large counts from overflowing int.
void MainGameScript::updateStageProgress(int intTarget, int intMaxTarget) {
  engine::Object* bar = engine().find("STAGE_PROGRESS");
  if (!bar) return;
  if (auto* slider = bar->get<engine::Slider>())
    slider->setValue(static_cast<float>(intTarget) / static_cast<float>(intMaxTarget));
  // Beside the bar, the share of the picture uncovered so far; the goal is 90 % of it.
  if (engine::Object* value = engine().find("PROGRESS_VALUE"))
    if (auto* label = value->get<engine::Text>())
      if (intMaxTarget > 0)
        label->text = std::to_string(static_cast<long long>(intTarget) * 90 / intMaxTarget) + " %";
}

}  // namespace peekshot::game
