#pragma once

#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/core/vec.h"
#include "engine/data/template.h"
#include "engine/render/sprite.h"

namespace peekshot::engine {
class Image;
class SpriteRenderer;
}  // namespace peekshot::engine

namespace peekshot::game {

class GameRound;

// What makes a hit felt: a short burst where an enemy was shot down, and a short flash of
// the screen when the hero is hurt; with the reduce-flashing setting, a pulse of the
// screen's border (the BORDER strips) in place of the flash. One per play scene, on the
// stage loop's object, so bursts sit in stage units like the actors.
class HitEffectsScript : public engine::Component {
 public:
  engine::TemplateRef PREFAB_BURST;
  engine::Ref<engine::Image> FLASH;
  int FLASH_FRAMES = 8;
  float FLASH_ALPHA = 0.45f;
  std::vector<engine::Ref<engine::Image>> BORDER;
  float BORDER_ALPHA = 0.8f;
  int intFlash = 0;                 // frames of flash left
  bool boolReduceFlashing = false;  // read from the store at start

  static void describe(engine::Describe<HitEffectsScript>& d);
  void start() override;
  void update() override;

  void burstAt(engine::Vec2 stagePosition);
  void flash();

 private:
  void showFlash();
};

// One burst: a few pictures, growing and fading, then gone. It holds still while the
// game is paused.
class BurstScript : public engine::Component {
 public:
  std::vector<engine::SpriteRef> ANIMATIONS;
  int FRAME_DELAY = 3;
  float GROWTH = 0.6f;  // how much larger it is at its end than at its start
  int intFrame = 0;
  int intFrameDelay = 0;

  static void describe(engine::Describe<BurstScript>& d);
  void start() override;
  void update() override;

 private:
  engine::SpriteRenderer* m_renderer = nullptr;
  GameRound* m_game = nullptr;
  void show();
};

}  // namespace peekshot::game
