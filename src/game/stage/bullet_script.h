#pragma once

#include "engine/core/component_type.h"
#include "engine/core/ref.h"

namespace peekshot::game {

class GameRound;

// The bullet of both bullet templates (the player's and the enemies'). It flies by a fixed
// step per frame and is removed when its leading edge passes the edge of the play area or
// when it touches an obstacle or a block. What it does to a target is the target's affair;
// the target removes it too.
class BulletScript : public engine::Component {
 public:
  float W = 0;
  float H = 0;
  // Both steps are subtracted from the position: a positive SPEED_X moves left, a positive
  // SPEED_Y moves down.
  float SPEED_X = 5;
  float SPEED_Y = 5;
  int SCREEN_W = 0;
  int SCREEN_H = 0;
  engine::Ref<GameRound> SCRIPT_MAIN_GAME;
  bool boolIsActive = false;
  float floatX = 0;
  float floatY = 0;

  static void describe(engine::Describe<BulletScript>& d);
  void start() override;
  void update() override;
  void onTriggerEnter2D(engine::Object& other) override;

  // Called by the shooter right after copying the template, before the bullet's first frame.
  void spawnBullet(float floatX1, float floatY1, float floatW, float floatH, float floatSpeedX,
                   float floatSpeedY, int intScreenW, int intScreenH, GameRound* scriptMainGame);

 private:
  void place();
};

}  // namespace peekshot::game
