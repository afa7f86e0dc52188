#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/vec.h"

namespace peekshot::engine {
enum class LoadMode;
class Scene;
}  // namespace peekshot::engine

namespace peekshot::game {

class MusicPlayerScript;
class SoundPlayerScript;

// What every actor of a round shares with the scene's controller: the STOP and PAUSE flags
// it reads each step, the play area's size, the player's position, the score, the music
// and effects players, and the few things an actor asks of the controller (a score, a
// reveal, the end of the round or of a stage, a scene swap). The stage, the player and the
// photo menu see the controller only as this, so none of them depends on the shell.
class GameRound : public engine::Component {
 public:
  int intScore = 0;
  int intHiScore = 0;
  bool STOP = false;
  bool PAUSE = false;
  int SCREEN_W = 0;
  int SCREEN_H = 0;
  engine::Ref<MusicPlayerScript> MUSIC_PLAYER;
  engine::Ref<SoundPlayerScript> SOUND_PLAYER;
  float PLAYER_X = 0;
  float PLAYER_Y = 0;

  bool isPause() const { return STOP || PAUSE; }

  virtual void addScore(int intAddScore) = 0;
  // A reveal at a position in stage units (origin at the centre of the play area).
  virtual void PointMask(engine::Vec2 vec2XY) = 0;
  virtual void GameOver() = 0;
  // Stage `stage` (1 to 4) is complete: its unlock and the countdown to the next scene.
  virtual void completeStage(int stage) = 0;
  virtual void updateStageProgress(int intTarget, int intMaxTarget) = 0;
  // The scene swap: load `name` on top and register RemoveScene once more.
  virtual void swapTo(const std::string& name) = 0;
  // The handler of a scene swap: once the new scene is in, the one before it goes.
  static void RemoveScene(engine::Scene& loaded, engine::LoadMode mode);
};

}  // namespace peekshot::game
