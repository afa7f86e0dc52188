#pragma once

#include "game/stage/stage_actor.h"

namespace peekshot::game {

// A healing item, spawned only while the player is hurt. The player collects it on contact
// (and removes it at once after itemDead); otherwise it leaves at its end point.
class ItemScript : public StageActor {
 public:
  std::vector<engine::SpriteRef> ANIMATIONS_ITEM;

  static void describe(engine::Describe<ItemScript>& d);

  // Start x, end x, start y, end y.
  void spawnItem(float floatX1, float floatX2, float floatY1, float floatY2, float floatSpeedX,
                 float floatSpeedY, MainGameScript* scriptMainGame) {
    configure(floatX1, floatX2, floatY1, floatY2, floatSpeedX, floatSpeedY, scriptMainGame);
  }
  void itemDead() { startDying(); }

 protected:
  const std::vector<engine::SpriteRef>& animationFrames() const override { return ANIMATIONS_ITEM; }
};

}  // namespace peekshot::game
