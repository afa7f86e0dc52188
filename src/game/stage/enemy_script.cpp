#include "game/stage/enemy_script.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/template.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics.h"
#include "game/audio/sound_player_script.h"
#include "game/round/game_round.h"
#include "game/stage/bullet_script.h"
#include "game/stage/hit_effects_script.h"

namespace peekshot::game {

void EnemyScript::spawnEnemy(float floatX1, float floatX2, float floatY1, float floatY2,
                             float floatSpeedX, float floatSpeedY, float floatEnemyHP,
                             bool boolIsEnabledAttackValue, GameRound* scriptMainGame) {
  configure(floatX1, floatX2, floatY1, floatY2, floatSpeedX, floatSpeedY, scriptMainGame);
  floatHP = floatEnemyHP;
  boolIsEnabledAttack = boolIsEnabledAttackValue;
  floatTimeOfBullet = kFirstShotCounter;
  V_MOVE = floatX1 == floatX2;
}

void EnemyScript::afterStep(GameRound& game) {
  // Ahead of the player and already inside the play area, by this frame's position.
  const bool ahead = V_MOVE ? floatY <= game.SCREEN_H / 2 && floatY > game.PLAYER_Y
                            : floatX <= game.SCREEN_W / 2 && floatX > game.PLAYER_X;
  if (boolIsEnabledAttack && ahead) {
    floatTimeOfBullet += 1;
    if (floatTimeOfBullet >= kFireEvery) {
      floatTimeOfBullet = 0;
      fire(game);
    }
  }
}

void EnemyScript::fire(GameRound& game) {
  engine::Object& copy = engine::instantiate(engine(), PREFAB_BULLET_ENEMY);
  BulletScript* bullet = copy.get<BulletScript>();
  if (!bullet) return;
  // Where the enemy was drawn last frame, before this frame's step.
  const engine::Vec3 placed = object().localPosition();
  const float a = std::atan2(placed.y - game.PLAYER_Y, placed.x - game.PLAYER_X);
  const float s = V_MOVE ? SPEED_Y : SPEED_X;
  // The step is subtracted from the bullet's position, so this vector (player to enemy)
  // carries it toward the player.
  bullet->spawnBullet(placed.x, placed.y, kBulletSize, kBulletSize,
                      kBulletSpeedFactor * s * std::cos(a), kBulletSpeedFactor * s * std::sin(a),
                      game.SCREEN_W, game.SCREEN_H, &game);
  copy.setParent(object().parent(), true);
  copy.setLocalScale({1, 1, 1});
  auto* mine = object().get<engine::BoxCollider2D>();
  auto* its = copy.get<engine::BoxCollider2D>();
  if (mine && its) engine().physics().ignoreCollision(*its, *mine);
}

void EnemyScript::onTriggerEnter2D(engine::Object& other) {
  GameRound* game = SCRIPT_MAIN_GAME.get();
  if (!game || game->STOP || game->PAUSE) return;
  if (!boolIsActive || boolIsDead || !other.compareTag("Bullet_Player")) return;

  // Off at once, so that the bullet cannot hit a second target in this contact step.
  if (auto* box = other.get<engine::BoxCollider2D>()) box->setEnabled(false);
  other.destroy();

  floatHP -= 1;
  if (floatHP <= 0) {
    floatHP = 0;
    startDying();
    game->addScore(killScore());
    game->PointMask({floatX, floatY});
    if (auto* effects = engine().findComponent<HitEffectsScript>())
      effects->burstAt({floatX, floatY});
  }
  // A kill sounds like a kill; a hit that leaves the enemy alive, like a hit.
  if (SoundPlayerScript* sound = game->SOUND_PLAYER.get()) {
    if (boolIsDead)
      sound->PlaySoundKill();
    else
      sound->PlaySoundHit();
  }
}

}  // namespace peekshot::game
