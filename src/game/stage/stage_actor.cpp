/*
 * Runs an actor through two phases, walking and dying, both frozen while the round is missing,
 * stopped or paused. configure starts the walk, which moves, calls afterStep, places and animates
 * each frame until the end point destroys the object. startDying switches update to dyingStep,
 * which shrinks and spins the object before destroying it.
 */
#include "game/stage/stage_actor.h"

#include "engine/core/object.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/round/game_round.h"
#include "game/stage/straight_path.h"

namespace peekshot::game {

void StageActor::start() {
  intFrame = 0;
  intFrameDelay = 0;
  renderAnimation.reset(object().get<engine::SpriteRenderer>());
  place();
}

void StageActor::configure(float floatX1, float floatX2, float floatY1, float floatY2,
                           float floatSpeedX, float floatSpeedY, GameRound* scriptMainGame) {
  boolIsActive = true;
  boolIsDead = false;
  floatX = floatX1;
  floatY = floatY1;
  floatTargetX = floatX2;
  floatTargetY = floatY2;
  SPEED_X = floatSpeedX;
  SPEED_Y = floatSpeedY;
  SCRIPT_MAIN_GAME.reset(scriptMainGame);
  place();
}

void StageActor::startDying() {
  boolIsDead = true;
  // Saved once, because dyingStep overwrites the object's scale each frame and must multiply from
  // a fixed base.
  floatScale = object().localScale().x;
  floatResize = 1;
  if (auto* box = object().get<engine::BoxCollider2D>()) box->setEnabled(false);
}

void StageActor::place() {
  object().setLocalPosition({floatX, floatY, -1});
}

void StageActor::update() {
  GameRound* game = SCRIPT_MAIN_GAME.get();
  if (!game || game->STOP || game->PAUSE) return;
  // Tested before boolIsActive, so an inactive actor still finishes dying.
  if (boolIsDead) {
    dyingStep();
    return;
  }
  if (!boolIsActive) return;

  path::stepAxis(floatX, floatTargetX, SPEED_X);
  path::stepAxis(floatY, floatTargetY, SPEED_Y);
  afterStep(*game);
  place();
  animate();
  if (floatX == floatTargetX && floatY == floatTargetY) object().destroy();
}

void StageActor::dyingStep() {
  // The factor falls from 1 by 0.05 a frame: 0.05 is left after 19 frames, and the 20th goes below
  // 0.01 and destroys the object.
  floatResize -= kResizeStep;
  if (floatResize <= kMinResize) {
    floatResize = kMinResize;
    object().destroy();
  }
  place();
  float s = floatScale * floatResize;
  object().setLocalScale({s, s, s});
  object().rotate({0, 0, kSpinDegrees});
}

void StageActor::animate() {
  const auto& frames = animationFrames();
  intFrameDelay += 1;
  if (intFrameDelay >= FRAME_DELAY) {
    intFrame += 1;
    intFrameDelay = 0;
    if (intFrame >= static_cast<int>(frames.size())) intFrame = 0;
  }
  // The wrap above leaves index 0 even for an empty list, so the bounds test keeps the current
  // sprite then.
  if (renderAnimation && intFrame >= 0 && intFrame < static_cast<int>(frames.size()))
    renderAnimation->sprite = frames[static_cast<size_t>(intFrame)];
}

}  // namespace peekshot::game
