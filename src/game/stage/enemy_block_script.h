#pragma once

#include "game/stage/stage_actor.h"

namespace peekshot::game {

// A block bullets cannot destroy: it stops every bullet and hurts the player on contact
// (both handled on the other side), then shrinks away.
class EnemyBlockScript : public StageActor {
 public:
  std::vector<engine::SpriteRef> ANIMATIONS_BLOCK;

  static void describe(engine::Describe<EnemyBlockScript>& d);

  // Start x, end x, start y, end y.
  void spawnEnemy(float floatX1, float floatX2, float floatY1, float floatY2, float floatSpeedX,
                  float floatSpeedY, MainGameScript* scriptMainGame) {
    configure(floatX1, floatX2, floatY1, floatY2, floatSpeedX, floatSpeedY, scriptMainGame);
  }
  void enemyDead() { startDying(); }

 protected:
  const std::vector<engine::SpriteRef>& animationFrames() const override {
    return ANIMATIONS_BLOCK;
  }
};

}  // namespace peekshot::game
