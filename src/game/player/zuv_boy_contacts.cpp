// The player's contacts with the other actors, and the damage they do.
#include "engine/core/engine.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/services/preference_store.h"
#include "engine/services/translator.h"
#include "engine/ui/text.h"
#include "game/audio/sound_player_script.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/round/game_round.h"
#include "game/stage/enemy1_script.h"
#include "game/stage/enemy2_script.h"
#include "game/stage/hit_effects_script.h"
#include "game/stage/path_actors.h"

namespace peekshot::game {

namespace {
constexpr int kInvulnerableFrames = 60;

// An object without a box is left as it is.
void switchOffBox(engine::Object& o) {
  if (auto* box = o.get<engine::BoxCollider2D>()) box->setEnabled(false);
}
}  // namespace

// Sorts a contact by the other object's tag. The other actor is dealt with before damage() looks
// at the blink, so a bullet that hits a blinking hero is still destroyed although it costs no HP.
void ZUVBoyScript::onTriggerEnter2D(engine::Object& other) {
  GameRound* game = SCRIPT_MAIN_GAME.get();
  if (!game || game->STOP || game->PAUSE || boolIsInitail) return;
  SoundPlayerScript* sound = game->SOUND_PLAYER.get();

  if (other.compareTag("Point")) {
    switchOffBox(other);
    other.destroy();
    game->addScore(100);
    if (sound) sound->PlaySoundOrb();
  } else if (other.compareTag("Item")) {
    if (auto* item = other.get<ItemScript>()) item->die();
    switchOffBox(other);
    other.destroy();
    game->addScore(100);
    if (sound) sound->PlaySoundOrb();
    // Healing stops at the maximum: with floatMaxHP 3, an HP of 2 becomes 3 and an HP of 3 stays
    // 3.
    floatHP = std::min(floatHP + 1, floatMaxHP);
  } else if (other.compareTag("Obstacle")) {
    // The obstacle is not destroyed, only its box is switched off, so it stays in the scene after
    // the hit.
    switchOffBox(other);
    damage(*game);
  } else if (other.compareTag("Enemy")) {
    if (auto* e = other.get<Enemy1Script>()) e->enemyDead();
    if (auto* e = other.get<Enemy2Script>()) e->enemyDead();
    damage(*game);
  } else if (other.compareTag("Bullet_Enemy")) {
    switchOffBox(other);
    other.destroy();
    damage(*game);
  } else if (other.compareTag("Enemy_Block")) {
    if (auto* block = other.get<EnemyBlockScript>()) block->die();
    damage(*game);
  }
}

// Takes one HP, and at zero spends a stored extra life or ends the game.
void ZUVBoyScript::damage(GameRound& game) {
  SoundPlayerScript* sound = game.SOUND_PLAYER.get();
  auto hit = [sound] {
    if (sound) sound->PlaySoundHit();
  };
  // A hit during the blink only plays a sound and does not restart the count.
  if (intDamageTime > 0) {
    hit();
    return;
  }
  // Only a hit that costs HP flashes the screen; one during the blink does not.
  if (auto* effects = engine().findComponent<HitEffectsScript>()) effects->flash();
  floatHP -= 1;
  if (floatHP > 0) {
    if (sound) sound->PlaySoundHurt();
    intDamageTime = kInvulnerableFrames;
    return;
  }
  floatHP = 0;
  auto& store = engine().store();
  // A missing entry counts as no lives.
  int lives = store.getInt(keys::kCoin1Up, 0);
  if (lives <= 0) {
    if (UI_STATUS) UI_STATUS->text = engine::N_("OH! NO");
    if (sound) sound->PlaySoundDead();
    game.GameOver();
    return;
  }
  // With 2 lives stored, the hero returns to full HP, 1 is written back and saved at once, and the
  // blink starts as after an ordinary hit.
  floatHP = floatMaxHP;
  store.setInt(keys::kCoin1Up, lives - 1);
  store.save();
  if (sound) sound->PlaySoundLife();
  intDamageTime = kInvulnerableFrames;
  intCoin1UPTime = kInvulnerableFrames;
}

}  // namespace peekshot::game
