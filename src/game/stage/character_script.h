#pragma once

#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/render/sprite.h"

namespace peekshot::engine {
class SpriteRenderer;
}  // namespace peekshot::engine

namespace peekshot::game {

class MusicPlayerScript;

// The animated character of the title and game-over screens: glides from its start point
// to its resting point, keeping the screen's music running while it glides, and optionally
// glides again forever.
class CharacterScript : public engine::Component {
 public:
  float SPEED_X = 2.5f;
  float SPEED_Y = 2.5f;
  float START_X = 0;
  float START_Y = 0;
  float TARGET_X = 0;
  float TARGET_Y = 0;
  std::vector<engine::SpriteRef> ANIMATIONS;
  bool LOOP = false;
  int FRAME_DELAY = 10;
  engine::Ref<MusicPlayerScript> MUSIC_PLAYER;
  // kOverTrack selects the game-over music; any other value the title music.
  int MUSIC_TRACK = 0;
  float floatX = 0;
  float floatY = 0;
  bool boolIsInitail = false;
  int intFrame = 0;
  int intFrameDelay = 0;
  engine::Ref<engine::SpriteRenderer> renderAnimation;

  static constexpr int kOverTrack = 2;

  static void describe(engine::Describe<CharacterScript>& d);
  void start() override { restart(); }
  void update() override;

  // Start x, end x, start y, end y. The current position is kept: new targets steer a
  // glide in progress, a new start point counts from the next restart.
  void spawnCharacter(float floatX1, float floatX2, float floatY1, float floatY2);

 private:
  void restart();
  void keepMusicPlaying();
};

}  // namespace peekshot::game
