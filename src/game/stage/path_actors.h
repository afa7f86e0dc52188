#pragma once

#include <vector>

#include "game/stage/stage_actor.h"

namespace peekshot::game {

// A stage actor that only walks its path to one looping animation and starts dying when
// told to: the block and the item. Their tables name the animation list and the death in
// their own words.
class PathActor : public StageActor {
 public:
  std::vector<engine::SpriteRef> animations;

  // Start x, end x, start y, end y.
  void spawn(float floatX1, float floatX2, float floatY1, float floatY2, float floatSpeedX,
             float floatSpeedY, GameRound* scriptMainGame) {
    configure(floatX1, floatX2, floatY1, floatY2, floatSpeedX, floatSpeedY, scriptMainGame);
  }
  void die() { startDying(); }

 protected:
  const std::vector<engine::SpriteRef>& animationFrames() const override { return animations; }
};

// A block bullets cannot destroy: it stops every bullet and hurts the player on contact
// (both handled on the other side), then shrinks away. Its table: ANIMATIONS_BLOCK,
// enemyDead.
class EnemyBlockScript : public PathActor {
 public:
  static void describe(engine::Describe<EnemyBlockScript>& d);
};

// A healing item, spawned only while the player is hurt. The player collects it on contact
// (and removes it at once after itemDead); otherwise it leaves at its end point. Its table:
// ANIMATIONS_ITEM, itemDead.
class ItemScript : public PathActor {
 public:
  static void describe(engine::Describe<ItemScript>& d);
};

}  // namespace peekshot::game
