/*
 * Declares the controller that a scene's buttons and actors call into. Buttons that change the
 * screen are one-line calls to swapTo with a scene name, and the four numbered stage methods all
 * funnel into completeStage, so each of these two paths has a single implementation to change.
 * Much of the rest overrides what GameRound offers, so actors can work through that base without
 * including this header.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/data/asset_store.h"
#include "game/round/game_round.h"

namespace peekshot::engine {
// These types appear below only as the argument of a Ref, so a forward declaration is enough here;
// code that reaches through such a Ref includes the full header itself.
class Text;
class RectTransform;
}  // namespace peekshot::engine

namespace peekshot::game {

class ZUVBoyScript;
class AdmobScript;

// The game controller of a scene: the store sequence at start, the shell's buttons, score
// and hi-score, the STOP and PAUSE flags every actor reads (its GameRound), the scene swap,
// the back key and the countdown to the next scene.
class MainGameScript : public GameRound {
 public:
  bool RESET_DATA = false;
  bool CLEAR_DATA = false;
  engine::Ref<engine::Text> UI_INFO;
  engine::Ref<engine::Text> UI_SHARE_HI_SCORE;
  engine::SpriteRef SPRITE_BUTTON_SOUND_ON;
  engine::SpriteRef SPRITE_BUTTON_SOUND_OFF;
  engine::SpriteRef SPRITE_BUTTON_PLAY_GAME;
  engine::SpriteRef SPRITE_BUTTON_PAUSE_GAME;
  std::vector<engine::SpriteRef> SPRITE_BUTTON_STAGES;
  engine::Ref<engine::RectTransform> TRANSFROM_TOUCH_AREA;
  engine::Ref<ZUVBoyScript> SCRIPT_ZUV_BOY;
  bool boolIsOver = false;
  bool boolIsStage1 = false;
  bool boolIsStage2 = false;
  bool boolIsStage3 = false;
  bool boolIsStage4 = false;
  float floatTimeDelay = 0;
  engine::Ref<AdmobScript> SCRIPT_ADMOB;
  bool boolIsInterstitalShowed = false;
  engine::Ref<engine::Object> BUTTON_REWARD;

  static constexpr float kCountdownFrames = 50;

  static void describe(engine::Describe<MainGameScript>& d);
  void start() override;
  void update() override;
  void onDestroy() override;

  // The string must match a scene's name exactly; the compiler does not check it, so renaming a
  // scene means changing it here too.
  void OnButtonPlayPressed() { swapTo("Stage"); }
  void OnButtonStagePressed(int intIndex);
  void OnButtonTakePhotoPressed() { swapTo("Menu"); }
  void OnButtonRestartPressed() { swapTo("Intro"); }
  void OnButtonSharePressed() { swapTo("Share"); }
  void OnButtonClosePressed();
  void OnButtonSoundPressed();
  void OnButtonPausePressed();
  void OnButtonRewardPressed();
  void GameOver() override;
  // Stage numbers count from 1: Stage3 passes 3, not 2.
  void Stage1() { completeStage(1); }
  void Stage2() { completeStage(2); }
  void Stage3() { completeStage(3); }
  void Stage4() { completeStage(4); }
  void completeStage(int stage) override;
  void addScore(int intAddScore) override;
  // Neither intScore nor intHiScore is declared in this class; both are inherited.
  int getScore() const { return intScore; }
  int getHiScore() const { return intHiScore; }
  void updateUnlockStage();
  void updateStageProgress(int intTarget, int intMaxTarget) override;
  void PointMask(engine::Vec2 vec2XY) override;
  void swapTo(const std::string& name) override;

 private:
  void showSoundSprite(bool on);
  void adSteps();
  std::string activeSceneName() const;
  std::string builtinPhotoText();
};

}  // namespace peekshot::game
