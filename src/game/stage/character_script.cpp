/*
 * Moves a character from its start point to its target and cycles its pictures. While
 * boolIsInitail is set, update steps both axes and keeps the music going; after arrival it either
 * rests or, with LOOP, restarts. The picture cycle runs on in both states, and restart also sets
 * it back to the first picture.
 */
#include "game/stage/character_script.h"

#include "engine/core/object.h"
#include "engine/data/asset_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/audio/music_player_script.h"
#include "game/stage/straight_path.h"

namespace peekshot::game {

void CharacterScript::describe(engine::Describe<CharacterScript>& d) {
  using S = CharacterScript;
  d.field("SPEED_X", &S::SPEED_X)
      .field("SPEED_Y", &S::SPEED_Y)
      .field("START_X", &S::START_X)
      .field("START_Y", &S::START_Y)
      .field("TARGET_X", &S::TARGET_X)
      .field("TARGET_Y", &S::TARGET_Y)
      .field("ANIMATIONS", &S::ANIMATIONS)
      .field("LOOP", &S::LOOP)
      .field("FRAME_DELAY", &S::FRAME_DELAY)
      .field("MUSIC_PLAYER", &S::MUSIC_PLAYER)
      .field("MUSIC_TRACK", &S::MUSIC_TRACK)
      .field("floatX", &S::floatX)
      .field("floatY", &S::floatY)
      .field("boolIsInitail", &S::boolIsInitail)
      .field("intFrame", &S::intFrame)
      .field("intFrameDelay", &S::intFrameDelay)
      .field("renderAnimation", &S::renderAnimation);
}

void CharacterScript::spawnCharacter(float floatX1, float floatX2, float floatY1, float floatY2) {
  START_X = floatX1;
  START_Y = floatY1;
  TARGET_X = floatX2;
  TARGET_Y = floatY2;
}

void CharacterScript::restart() {
  intFrame = 0;
  intFrameDelay = 0;
  boolIsInitail = true;
  floatX = START_X;
  floatY = START_Y;
  renderAnimation.reset(object().get<engine::SpriteRenderer>());
  object().setLocalPosition({floatX, floatY, 0});
}

void CharacterScript::update() {
  if (boolIsInitail) {
    path::stepAxis(floatX, TARGET_X, SPEED_X);
    path::stepAxis(floatY, TARGET_Y, SPEED_Y);
    // Arrival needs exact equality on both axes; an axis that gets there first waits for the
    // other.
    if (floatX == TARGET_X && floatY == TARGET_Y) boolIsInitail = false;
    // Also in the frame of arrival. With sound off the calls do nothing, so the character
    // asks again every frame of its glide.
    keepMusicPlaying();
  } else if (LOOP) {
    // Comes one frame after arrival, so the target position is drawn once before the jump back.
    restart();
  }
  object().setLocalPosition({floatX, floatY, 0});

  intFrameDelay += 1;
  // With FRAME_DELAY at 10 and three pictures, a full cycle takes 30 updates.
  if (intFrameDelay >= FRAME_DELAY) {
    intFrame += 1;
    intFrameDelay = 0;
    if (intFrame >= static_cast<int>(ANIMATIONS.size())) intFrame = 0;
  }
  // An empty list brings intFrame back to 0 and fails this test, so the renderer keeps its sprite.
  if (renderAnimation && intFrame < static_cast<int>(ANIMATIONS.size()))
    renderAnimation->sprite = ANIMATIONS[static_cast<size_t>(intFrame)];
}

void CharacterScript::keepMusicPlaying() {
  MusicPlayerScript* music = MUSIC_PLAYER.get();
  if (!music) return;
  if (MUSIC_TRACK == kOverTrack) {
    // Asking first keeps a track that is already playing from being started again every frame.
    if (!music->isPlayMusicOver()) music->PlayMusicOver();
  } else if (!music->isPlayMusicTitle()) {
    music->PlayMusicTitle();
  }
}

}  // namespace peekshot::game
