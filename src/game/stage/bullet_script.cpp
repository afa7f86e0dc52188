#include "game/stage/bullet_script.h"

#include "engine/core/object.h"
#include "game/round/game_round.h"

namespace peekshot::game {

namespace {

// One axis: step, then remove the bullet once its leading edge is past the edge. The
// halves are taken in floating point, so an odd play area keeps its half unit.
bool stepLeavesArea(float& position, float speed, float size, int screen) {
  if (speed > 0) {
    position -= speed;
    return position < size / 2 - screen / 2.f;
  }
  if (speed < 0) {
    position -= speed;
    return position > screen / 2.f - size / 2;
  }
  return false;
}

}  // namespace

void BulletScript::describe(engine::Describe<BulletScript>& d) {
  using S = BulletScript;
  d.field("W", &S::W)
      .field("H", &S::H)
      .field("SPEED_X", &S::SPEED_X)
      .field("SPEED_Y", &S::SPEED_Y)
      .field("SCREEN_W", &S::SCREEN_W)
      .field("SCREEN_H", &S::SCREEN_H)
      .field("SCRIPT_MAIN_GAME", &S::SCRIPT_MAIN_GAME)
      .field("boolIsActive", &S::boolIsActive)
      .field("floatX", &S::floatX)
      .field("floatY", &S::floatY);
}

void BulletScript::spawnBullet(float floatX1, float floatY1, float floatW, float floatH,
                               float floatSpeedX, float floatSpeedY, int intScreenW, int intScreenH,
                               GameRound* scriptMainGame) {
  SCREEN_W = intScreenW;
  SCREEN_H = intScreenH;
  W = floatW;
  H = floatH;
  floatX = floatX1;
  floatY = floatY1;
  SPEED_X = floatSpeedX;
  SPEED_Y = floatSpeedY;
  boolIsActive = true;
  SCRIPT_MAIN_GAME.reset(scriptMainGame);
  place();
}

void BulletScript::start() {
  place();
}

void BulletScript::update() {
  const GameRound* game = SCRIPT_MAIN_GAME.get();
  if (!game || game->STOP || game->PAUSE || !boolIsActive) return;
  // Removal waits for the end of the frame; the rest of this step still runs.
  if (stepLeavesArea(floatX, SPEED_X, W, SCREEN_W)) object().destroy();
  if (stepLeavesArea(floatY, SPEED_Y, H, SCREEN_H)) object().destroy();
  place();
}

void BulletScript::onTriggerEnter2D(engine::Object& other) {
  const GameRound* game = SCRIPT_MAIN_GAME.get();
  if (!game || game->STOP || game->PAUSE) return;
  if (other.compareTag("Obstacle") || other.compareTag("Enemy_Block")) object().destroy();
}

void BulletScript::place() {
  object().setLocalPosition({floatX, floatY, -1});
}

}  // namespace peekshot::game
