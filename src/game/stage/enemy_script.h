#pragma once

#include "engine/data/template.h"
#include "game/stage/stage_actor.h"

namespace peekshot::game {

// What Enemy1Script and Enemy2Script share, which is all but the score of a kill and one
// diagnostic line: hit points, aimed fire while ahead of the player inside the play area,
// and the reaction to the player's bullets.
class EnemyScript : public StageActor {
 public:
  bool V_MOVE = true;
  std::vector<engine::SpriteRef> ANIMATIONS_ENEMY;
  engine::TemplateRef PREFAB_BULLET_ENEMY;
  bool boolIsEnabledAttack = false;
  float floatHP = 0;
  float floatTimeOfBullet = 0;

  // The counter starts here so that the first shot comes on the 20th frame the enemy may
  // fire, then every kFireEvery such frames.
  static constexpr float kFirstShotCounter = 80;
  static constexpr float kFireEvery = 100;
  static constexpr float kBulletSize = 32;
  static constexpr float kBulletSpeedFactor = 1.25f;

  // Start x, end x, start y, end y.
  void spawnEnemy(float floatX1, float floatX2, float floatY1, float floatY2, float floatSpeedX,
                  float floatSpeedY, float floatEnemyHP, bool boolIsEnabledAttackValue,
                  GameRound* scriptMainGame);
  // Starts dying without score or sound (the player's body touched it).
  void enemyDead() { startDying(); }
  void onTriggerEnter2D(engine::Object& other) override;

 protected:
  virtual int killScore() const = 0;

  const std::vector<engine::SpriteRef>& animationFrames() const override {
    return ANIMATIONS_ENEMY;
  }
  void afterStep(GameRound& game) override;

  // The whole field table, in the order scene data and the trace know it.
  template <class T>
  static void describeEnemy(engine::Describe<T>& d);

 private:
  void fire(GameRound& game);
};

template <class T>
void EnemyScript::describeEnemy(engine::Describe<T>& d) {
  describeActorHead(d);
  inheritedField(d, "V_MOVE", &EnemyScript::V_MOVE);
  inheritedField(d, "ANIMATIONS_ENEMY", &EnemyScript::ANIMATIONS_ENEMY);
  inheritedField(d, "SCRIPT_MAIN_GAME", &StageActor::SCRIPT_MAIN_GAME);
  inheritedField(d, "PREFAB_BULLET_ENEMY", &EnemyScript::PREFAB_BULLET_ENEMY);
  inheritedField(d, "boolIsActive", &StageActor::boolIsActive);
  inheritedField(d, "boolIsDead", &StageActor::boolIsDead);
  inheritedField(d, "boolIsEnabledAttack", &EnemyScript::boolIsEnabledAttack);
  inheritedField(d, "floatX", &StageActor::floatX);
  inheritedField(d, "floatY", &StageActor::floatY);
  inheritedField(d, "floatTargetX", &StageActor::floatTargetX);
  inheritedField(d, "floatTargetY", &StageActor::floatTargetY);
  inheritedField(d, "floatHP", &EnemyScript::floatHP);
  inheritedField(d, "floatTimeOfBullet", &EnemyScript::floatTimeOfBullet);
  inheritedField(d, "floatScale", &StageActor::floatScale);
  inheritedField(d, "floatResize", &StageActor::floatResize);
  inheritedField(d, "intFrame", &StageActor::intFrame);
  inheritedField(d, "intFrameDelay", &StageActor::intFrameDelay);
  inheritedField(d, "renderAnimation", &StageActor::renderAnimation);
  d.method("enemyDead", &EnemyScript::enemyDead);
}

}  // namespace peekshot::game
