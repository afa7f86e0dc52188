/*
 * Runs the scene-level side of the game: stored preferences, permission and ad requests at start,
 * then a fixed series of checks each frame for the reward button, the interstitial, the banner,
 * the back key and the countdown. boolIsOver and the stage flags gate that countdown, which ends
 * in swapTo; RemoveScene later drops the old scene. The store holds the lasting settings and
 * scores, with the score fields here as working copies. Ad, player and music references may be
 * unset, so they are tested before use.
 */
#include "game/shell/main_game_script.h"

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/input/input.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/services/translator.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/admob_script.h"
#include "game/audio/music_player_script.h"
#include "game/audio/sound_player_script.h"
#include "game/photo/slot_picture.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/prefs/stored_controls.h"
#include "game/prefs/stored_preferences.h"
#include "game/shell/run_summary_script.h"

namespace peekshot::game {

using engine::Engine;
using engine::LoadMode;
using engine::Scene;

namespace {
constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";

// The exact, case-sensitive scene names that hide the banner; under any other name, an empty one
// included, it is shown.
bool hidesBanner(const std::string& scene) {
  for (const char* s : {"Stage1", "Stage2", "Stage3", "Stage4", "Boss1", "Share"})
    if (scene == s) return true;
  return false;
}
}  // namespace

// Fields inherited from GameRound are registered here as well, through this class, beside the
// controller's own.
void MainGameScript::describe(engine::Describe<MainGameScript>& d) {
  using M = MainGameScript;
  d.field("RESET_DATA", &M::RESET_DATA)
      .field("CLEAR_DATA", &M::CLEAR_DATA)
      .field("UI_INFO", &M::UI_INFO)
      .field("UI_SHARE_HI_SCORE", &M::UI_SHARE_HI_SCORE)
      .field("SPRITE_BUTTON_SOUND_ON", &M::SPRITE_BUTTON_SOUND_ON)
      .field("SPRITE_BUTTON_SOUND_OFF", &M::SPRITE_BUTTON_SOUND_OFF)
      .field("SPRITE_BUTTON_PLAY_GAME", &M::SPRITE_BUTTON_PLAY_GAME)
      .field("SPRITE_BUTTON_PAUSE_GAME", &M::SPRITE_BUTTON_PAUSE_GAME)
      .field("SPRITE_BUTTON_STAGES", &M::SPRITE_BUTTON_STAGES)
      .field("TRANSFROM_TOUCH_AREA", &M::TRANSFROM_TOUCH_AREA)
      .field("SCRIPT_ZUV_BOY", &M::SCRIPT_ZUV_BOY)
      .field("boolIsOver", &M::boolIsOver)
      .field("boolIsStage1", &M::boolIsStage1)
      .field("boolIsStage2", &M::boolIsStage2)
      .field("boolIsStage3", &M::boolIsStage3)
      .field("boolIsStage4", &M::boolIsStage4)
      .field("floatTimeDelay", &M::floatTimeDelay)
      .field("intScore", &M::intScore)
      .field("intHiScore", &M::intHiScore)
      .field("STOP", &M::STOP)
      .field("PAUSE", &M::PAUSE)
      .field("SCREEN_W", &M::SCREEN_W)
      .field("SCREEN_H", &M::SCREEN_H)
      .field("MUSIC_PLAYER", &M::MUSIC_PLAYER)
      .field("SOUND_PLAYER", &M::SOUND_PLAYER)
      .field("PLAYER_X", &M::PLAYER_X)
      .field("PLAYER_Y", &M::PLAYER_Y)
      .field("SCRIPT_ADMOB", &M::SCRIPT_ADMOB)
      .field("boolIsInterstitalShowed", &M::boolIsInterstitalShowed)
      .field("BUTTON_REWARD", &M::BUTTON_REWARD);
  d.method("OnButtonPlayPressed", &M::OnButtonPlayPressed)
      .method("OnButtonStagePressed", &M::OnButtonStagePressed)
      .method("OnButtonTakePhotoPressed", &M::OnButtonTakePhotoPressed)
      .method("OnButtonRestartPressed", &M::OnButtonRestartPressed)
      .method("OnButtonSharePressed", &M::OnButtonSharePressed)
      .method("OnButtonClosePressed", &M::OnButtonClosePressed)
      .method("OnButtonSoundPressed", &M::OnButtonSoundPressed)
      .method("OnButtonPausePressed", &M::OnButtonPausePressed)
      .method("OnButtonRewardPressed", &M::OnButtonRewardPressed)
      .method("GameOver", &M::GameOver)
      .method("Stage1", &M::Stage1)
      .method("Stage2", &M::Stage2)
      .method("Stage3", &M::Stage3)
      .method("Stage4", &M::Stage4)
      .method("addScore", &M::addScore);
}

// The frame rate (30 per second, vertical sync off) is fixed by the engine's loop for
// every scene, so the controller has nothing to set at creation.

void MainGameScript::start() {
  auto& store = engine().store();
  // Must come before the reads below: it may seed or reset the very keys they take the score,
  // hi-score and sound setting from.
  StoredPreferences::runStartSequence(store, RESET_DATA, CLEAR_DATA);
  stored_controls::load(store, engine().input().controls());
  intScore = store.getInt(keys::kScore, 0);
  intHiScore = store.getInt(keys::kHiScore, 0);

  updateUnlockStage();
  // Only a scene with a player counts as a play, so menus do not begin a new run summary.
  if (SCRIPT_ZUV_BOY) RunSummaryScript::beginPlay(engine(), intScore);
  if (UI_INFO) {
    auto screen = engine().screen();
    // Appends to the label's existing text: on a 640 by 960 screen it gains "640 960" and a line
    // break.
    UI_INFO->text =
        UI_INFO->text + std::to_string(screen.width) + " " + std::to_string(screen.height) + "\n";
  }
  if (UI_SHARE_HI_SCORE)
    UI_SHARE_HI_SCORE->text = engine::tr(engine().services(), "HI-SCORE\n{}",
                                         {std::to_string(store.getInt(keys::kHiScore, 0))});

  floatTimeDelay = 0;
  // These are registered fields, so whatever values they held before start are overridden here.
  STOP = PAUSE = boolIsOver = false;
  boolIsStage1 = boolIsStage2 = boolIsStage3 = boolIsStage4 = false;

  showSoundSprite(StoredPreferences::soundOn(store));
  // Any stored value other than 1 gives the plain draw. With 1, the user's own pictures go first
  // to the stage this scene's player is on, or to stage 1 when there is no player.
  if (store.getInt(keys::kOwnPhotosFirst, 0) == 1)
    StoredPreferences::randomContent(store, engine().random(),
                                     StoredPreferences::ownSlots(store, builtinPhotoText()),
                                     SCRIPT_ZUV_BOY ? SCRIPT_ZUV_BOY->CONTENT_ID : 1);
  else
    StoredPreferences::randomContent(store, engine().random());

  auto& permissions = engine().permissions();
  if (!permissions.isGranted(kStoragePermission)) permissions.request(kStoragePermission);

  // Looked up at start, replacing any reference set earlier; it is null when no such component is
  // found.
  SCRIPT_ADMOB.reset(engine().findComponent<AdmobScript>());
  if (SCRIPT_ADMOB) {
    SCRIPT_ADMOB->RequestBanner();
    SCRIPT_ADMOB->RequestInterstitial();
    SCRIPT_ADMOB->RequestRewardedAd();
  }
}

std::string MainGameScript::activeSceneName() const {
  Scene* active = engine().scenes().active();
  return active ? active->name() : std::string();
}

void MainGameScript::update() {
  // Read once, so all the steps of this update judge by the same scene name. It is empty when no
  // scene is active, which counts as not being on the title.
  const std::string active = activeSceneName();

  // 1. The reward button follows the rewarded ad, on the title only.
  if (active == "Intro" && SCRIPT_ADMOB && BUTTON_REWARD)
    BUTTON_REWARD->setActive(SCRIPT_ADMOB->HasReward());

  // 2. One interstitial per controller, on the title only; the frame that shows it does
  // nothing else.
  if (!boolIsInterstitalShowed) {
    // Any scene but the title uses up this controller's one chance, so it will not show an
    // interstitial later. On the title the flag stays down until an ad has loaded, and the test
    // repeats each frame.
    if (active != "Intro") {
      boolIsInterstitalShowed = true;
    } else if (SCRIPT_ADMOB && SCRIPT_ADMOB->IsInterstitialLoaded()) {
      boolIsInterstitalShowed = true;
      SCRIPT_ADMOB->ShowInterstitial();
      auto& store = engine().store();
      // The setting itself is switched off and saved, not just muted for the moment, so music and
      // button sprite are brought into line with it. With sound already off nothing is written.
      if (StoredPreferences::soundOn(store)) {
        store.setInt(keys::kSound, 0);
        store.save();
        if (MUSIC_PLAYER) MUSIC_PLAYER->StopMusic();
        showSoundSprite(false);
      }
      return;
    }
  }

  // 3. The banner.
  if (SCRIPT_ADMOB && SCRIPT_ADMOB->hasBanner()) SCRIPT_ADMOB->HideBanner(hidesBanner(active));

  // 4. The back key: quit on the title, otherwise back to the title as the only scene.
  if (engine().input().keyWentDown(engine::Key::Back)) {
    // Single replaces whatever is loaded, so unlike swapTo this needs no RemoveScene. The return
    // below also leaves the countdown untouched for this frame.
    if (active == "Intro")
      engine().requestQuit();
    else
      engine().scenes().load("Intro", LoadMode::Single);
    return;
  }

  // 5. The countdown, in frames; PAUSE does not hold it.
  if (boolIsOver || boolIsStage1 || boolIsStage2 || boolIsStage3 || boolIsStage4) {
    // Lowered before it is tested: a delay of 3 swaps on the third update, and a delay of 0 on the
    // very next one.
    floatTimeDelay -= 1;
    if (floatTimeDelay <= 0) {
      floatTimeDelay = 0;
      if (boolIsOver) swapTo("Over");
      if (boolIsStage1) swapTo("Stage1");
      if (boolIsStage2) swapTo("Stage2");
      if (boolIsStage3) swapTo("Stage3");
      if (boolIsStage4) swapTo("Stage4");
    }
  }
}

// ownSlots compares stored slots with this text, so it has to go through the same encoder as the
// seeding. Without the texture the result is an empty string.
std::string MainGameScript::builtinPhotoText() {
  // The text the menu seeds empty slots with (an encoding is the same every time).
  auto texture = engine().services().assets().builtinTexture("photo_default");
  return texture ? slot_picture::encode(engine().services().image(), *texture) : std::string();
}

void MainGameScript::onDestroy() {
  engine().log().line("Destroy");
}

void MainGameScript::swapTo(const std::string& name) {
  // Additive keeps the current scene, and this controller in it, alive while the new one comes in;
  // RemoveScene then unloads the old one.
  engine().scenes().load(name, LoadMode::Additive);
  engine().scenes().addLoadedHandler(&MainGameScript::RemoveScene);
}

void MainGameScript::OnButtonClosePressed() {
  engine().requestQuit();
}

void MainGameScript::showSoundSprite(bool on) {
  // Found by name on each call, so a scene without the button, or a button without an Image, is
  // passed over.
  engine::Object* button = engine().find("BUTTON_SOUND");
  if (!button) return;
  if (auto* image = button->get<engine::Image>())
    image->sprite = on ? SPRITE_BUTTON_SOUND_ON : SPRITE_BUTTON_SOUND_OFF;
}

void MainGameScript::OnButtonSoundPressed() {
  auto& store = engine().store();
  bool on = StoredPreferences::soundOn(store);
  // Since only exactly 1 counts as on, a press turns 1 into 0 and any other value into 1. It is
  // saved before the music changes.
  store.setInt(keys::kSound, on ? 0 : 1);
  store.save();
  if (on) {
    if (MUSIC_PLAYER) MUSIC_PLAYER->StopMusic();
  } else {
    if (MUSIC_PLAYER) MUSIC_PLAYER->PlayCurrentMusic();
  }
  showSoundSprite(!on);
  engine().ui().clearSelection();
}

void MainGameScript::OnButtonPausePressed() {
  // Flips the flag alone; actors notice it through isPause. The button shows what a press will do
  // next, so while paused it carries the play sprite.
  PAUSE = !PAUSE;
  if (engine::Object* button = engine().find("BUTTON_PAUSE"))
    if (auto* image = button->get<engine::Image>())
      image->sprite = PAUSE ? SPRITE_BUTTON_PLAY_GAME : SPRITE_BUTTON_PAUSE_GAME;
  engine().ui().clearSelection();
}

void MainGameScript::OnButtonRewardPressed() {
  if (SCRIPT_ADMOB) SCRIPT_ADMOB->GetReward();
}

void MainGameScript::GameOver() {
  // STOP halts the actors through isPause, while update goes on counting and swaps to "Over" when
  // the delay runs out.
  STOP = true;
  boolIsOver = true;
  floatTimeDelay = kCountdownFrames;
  if (MUSIC_PLAYER) MUSIC_PLAYER->StopMusic();
  // What the game-over screen tells of this play (our own keys; the game's stay as they are).
  if (ZUVBoyScript* boy = SCRIPT_ZUV_BOY.get()) RunSummaryScript::record(engine(), *boy, intScore);
}

void MainGameScript::addScore(int intAddScore) {
  // The hi-score goes in by reference, so both fields are current after the call. Near the cap,
  // 99,999,990 plus 50 gives 99,999,999.
  intScore = StoredPreferences::addScore(engine().store(), intScore, intAddScore, intHiScore);
}

void MainGameScript::PointMask(engine::Vec2 p) {
  // Without a touch area or a player there is nothing to reveal on, and the call does nothing; the
  // same goes for a position the conversion below rejects.
  if (!TRANSFROM_TOUCH_AREA || !SCRIPT_ZUV_BOY) return;
  // Kills are placed as if the play area were 640 x 960, whatever the scene's SCREEN_W/H.
  engine::Vec2 local;
  if (ZUVBoyScript::stageToTouchArea(engine(), *TRANSFROM_TOUCH_AREA, p, {640, 960}, local))
    SCRIPT_ZUV_BOY->PointMask(local);
}

}  // namespace peekshot::game
