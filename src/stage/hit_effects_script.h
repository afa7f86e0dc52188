#pragma once

#include <vector>

#include "platform/core/component_type.h"
#include "platform/core/ref.h"
#include "platform/core/vec.h"
#include "platform/data/template.h"
#include "platform/render/sprite.h"

namespace peekshot::platform {
class Image;
class SpriteRenderer;
}  // namespace peekshot::platform

namespace peekshot::game {

class MainGameScript;

// What makes a hit felt: a short burst where an enemy was shot down, and a short flash of
// the screen when the hero is hurt. One per play scene, on the stage loop's object, so
// bursts sit in stage units like the actors.
class HitEffectsScript : public platform::Component {
 public:
  platform::TemplateRef PREFAB_BURST;
  platform::Ref<platform::Image> FLASH;
  int FLASH_FRAMES = 8;
  float FLASH_ALPHA = 0.45f;
  int intFlash = 0;  // frames of flash left

  static void describe(platform::Describe<HitEffectsScript>& d);
  void start() override;
  void update() override;

  void burstAt(platform::Vec2 stagePosition);
  void flash();

 private:
  void showFlash();
};

// One burst: a few pictures, growing and fading, then gone. It holds still while the
// game is paused.
class BurstScript : public platform::Component {
 public:
  std::vector<platform::SpriteRef> ANIMATIONS;
  int FRAME_DELAY = 3;
  float GROWTH = 0.6f;  // how much larger it is at its end than at its start
  int intFrame = 0;
  int intFrameDelay = 0;

  static void describe(platform::Describe<BurstScript>& d);
  void start() override;
  void update() override;

 private:
  platform::SpriteRenderer* m_renderer = nullptr;
  MainGameScript* m_game = nullptr;
  void show();
};

}  // namespace peekshot::game
