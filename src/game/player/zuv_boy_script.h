#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/core/worker_pool.h"
#include "engine/data/asset_store.h"
#include "engine/data/template.h"
#include "game/round/round_player.h"

namespace peekshot::engine {
class Text;
class RectTransform;
class SpriteRenderer;
class SpriteMask;
}  // namespace peekshot::engine

namespace peekshot::game {

class GameRound;
class ObstacleLoopScript;
class PlayerControls;

// The player of a play scene: flies in, then follows the drag and the gamepad stick inside
// its bounds, fires, takes hits and heals, spends extra lives, and uncovers the stage's
// hidden picture as it moves (the reveal mask lives here too).
class ZUVBoyScript : public RoundPlayer {
 public:
  ZUVBoyScript();
  ~ZUVBoyScript() override;

  float INITIAL_SPEED = 4;
  float SPEED_X = 5;
  float SPEED_Y = 5;
  int SCREEN_W = 0;
  int SCREEN_H = 0;
  float START_X = 0;
  float START_Y = 0;
  float TARGET_X = 0;
  float TARGET_Y = 0;
  float MIN_X = 0;
  float MIN_Y = 0;
  float MAX_X = 0;
  float MAX_Y = 0;
  engine::Ref<engine::Text> UI_SCORE;
  engine::Ref<engine::Text> UI_STATUS;
  engine::Ref<ObstacleLoopScript> SCRIPT_OBSTACLE_LOOP;
  engine::Ref<GameRound> SCRIPT_MAIN_GAME;
  engine::Ref<engine::RectTransform> TRANSFROM_CANVAS;
  engine::Ref<engine::RectTransform> TRANSFROM_TOUCH_AREA;
  bool SIDE_MOVE = true;
  std::vector<engine::SpriteRef> ANIMATIONS_ZUV_BOY;
  engine::Ref<engine::SpriteRenderer> RENDERER_UI_DAMGE;
  engine::Ref<engine::SpriteRenderer> RENDERER_UI_COIN1UP;
  int FRAME_DELAY = 10;
  bool SHOW_FRAME_RATE = false;
  engine::TemplateRef PREFAB_BULLET_PLAYER;
  float BULLET_TIME = 0;
  std::string NEXT_SCENE;
  std::string CURRENT_SCENE;
  engine::Ref<engine::Text> TEXT_COIN1UP;
  engine::SpriteRef SPRITE_BUTTON_JOYSTICK_ON;
  engine::SpriteRef SPRITE_BUTTON_JOYSTICK_OFF;
  float floatX = 0;
  float floatY = 0;
  float floatHP = 0;
  float floatMaxHP = 0;
  float floatTimeOfBullet = 0;
  bool boolIsInitail = false;
  int intLevel = 0;
  int intTarget = 0;
  int intMaxTarget = 0;
  int intFrame = 0;
  int intFrameDelay = 0;
  int intDamageTime = 0;
  int intCoin1UPTime = 0;
  engine::SpriteRenderer* renderAnimation = nullptr;
  engine::Vec3 vec3LastPosition;
  engine::Vec3 vec3DeltaPosition;
  // The reveal mask.
  engine::Ref<engine::SpriteMask> BG_MASK;
  engine::Ref<engine::Object> BG_CONTENT;
  int CONTENT_ID = 0;
  engine::TextureRef TEXTURE_BG_POINT;
  std::vector<engine::Color> COLOR_BG_PIXELs;
  std::vector<engine::Color> COLOR_BG_POINTs;
  engine::TextureRef textureBGPixels;
  int BG_SPRITE_W = 640;
  int BG_SPRITE_H = 640;
  int BG_PIXELS_W = 512;
  int BG_PIXELS_H = 512;
  std::unique_ptr<PlayerControls> playerControls;
  engine::Vec2 LEFT_STICK;
  bool BUTTON_WEST = false;

  static void describe(engine::Describe<ZUVBoyScript>& d);
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void start() override;
  void update() override;
  bool isHurt() const override { return floatHP < floatMaxHP; }
  float height() const override { return floatY; }
  void onTriggerEnter2D(engine::Object& other) override;

  float getX() const { return floatX; }
  float getY() const { return floatY; }
  bool isMaxHP() const { return floatHP >= floatMaxHP; }
  // Opens the mask under the brush at a local point of the touch area.
  void PointMask(engine::Vec2 vec2LocalCursor);
  // Where a stage position lies on a touch area's rectangle, the stage being an area of
  // `stageSize` units fitted to the screen with its origin at the centre. Both callers of
  // PointMask (the hero's moves, the controller's kills) go through it. False when the
  // rectangle cannot be inverted or the stage has no size.
  static bool stageToTouchArea(engine::Engine& engine, const engine::RectTransform& touchArea,
                               engine::Vec2 stage, engine::Vec2 stageSize, engine::Vec2& local);
  void OnButtonJoystickPressed();
  engine::Routine LoadPhoto();
  // The stage's photo as the workers give it back: 512 x 512 pixels, or none and why.
  struct SlotPicture {
    std::vector<uint8_t> rgba;
    std::string problem;
  };
  // The stage clear's wipe: opens every mask pixel still closed in rows [fromRow, toRow)
  // (clamped to the mask) and returns how many it opened. It leaves `intTarget` alone: the
  // count stays the one the play reached.
  int openMaskRows(int fromRow, int toRow);
  // Mask pixels still closed.
  int closedMaskPixels() const;

 private:
  // The stage's photo on its way from the workers, and once it is back.
  engine::JobHandle m_photoJob;
  std::optional<SlotPicture> m_photo;
  void setUpMask();
  void playPhase(GameRound& game);
  void cappedStep(engine::Vec2 delta);
  void revealAtPosition();
  void shoot(GameRound& game);
  void afterMove(GameRound& game);
  void damage(GameRound& game);
};

}  // namespace peekshot::game
