/*
 * Runs the player object of a play scene one frame at a time. `awake` binds input callbacks that
 * only store the stick and fire state, for `update` to read later. `start` resets the counters,
 * closes the mask and begins the photo load. While `boolIsInitail` is set, `update` flies the
 * player in; afterwards `playPhase` moves it, opens the mask and fires. Both ways end in
 * `afterMove`. Every step works on `floatX` and `floatY`, which `afterMove` copies to the object
 * and the round, so the object itself moves once a frame.
 */
#include "game/player/zuv_boy_script.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/data/template.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/preference_store.h"
#include "engine/services/translator.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/audio/music_player_script.h"
#include "game/audio/sound_player_script.h"
#include "game/player/player_controls.h"
#include "game/prefs/preference_keys.h"
#include "game/round/game_round.h"
#include "game/stage/bullet_script.h"
#include "game/stage/obstacle_loop_script.h"
#include "game/stage/straight_path.h"

namespace peekshot::game {

using engine::Vec2;
using engine::Vec3;

ZUVBoyScript::ZUVBoyScript() = default;
ZUVBoyScript::~ZUVBoyScript() {
  // A decode still under way has no one left to show its photo. Its completion also goes through a
  // `Ref`, so it stores nothing once the player is gone.
  m_photoJob.cancel();
}

void ZUVBoyScript::describe(engine::Describe<ZUVBoyScript>& d) {
  using Z = ZUVBoyScript;
  // The mask buffers, `renderAnimation` and `playerControls` are absent because `setUpMask`,
  // `start` and `awake` build them. Listed values such as `floatHP`, `floatX` and `intLevel` are
  // overwritten by `start`, whatever was loaded into them.
  d.field("INITIAL_SPEED", &Z::INITIAL_SPEED)
      .field("SPEED_X", &Z::SPEED_X)
      .field("SPEED_Y", &Z::SPEED_Y)
      .field("SCREEN_W", &Z::SCREEN_W)
      .field("SCREEN_H", &Z::SCREEN_H)
      .field("START_X", &Z::START_X)
      .field("START_Y", &Z::START_Y)
      .field("TARGET_X", &Z::TARGET_X)
      .field("TARGET_Y", &Z::TARGET_Y)
      .field("MIN_X", &Z::MIN_X)
      .field("MIN_Y", &Z::MIN_Y)
      .field("MAX_X", &Z::MAX_X)
      .field("MAX_Y", &Z::MAX_Y)
      .field("UI_SCORE", &Z::UI_SCORE)
      .field("UI_STATUS", &Z::UI_STATUS)
      .field("SCRIPT_OBSTACLE_LOOP", &Z::SCRIPT_OBSTACLE_LOOP)
      .field("SCRIPT_MAIN_GAME", &Z::SCRIPT_MAIN_GAME)
      .field("TRANSFROM_CANVAS", &Z::TRANSFROM_CANVAS)
      .field("TRANSFROM_TOUCH_AREA", &Z::TRANSFROM_TOUCH_AREA)
      .field("SIDE_MOVE", &Z::SIDE_MOVE)
      .field("ANIMATIONS_ZUV_BOY", &Z::ANIMATIONS_ZUV_BOY)
      .field("RENDERER_UI_DAMGE", &Z::RENDERER_UI_DAMGE)
      .field("RENDERER_UI_COIN1UP", &Z::RENDERER_UI_COIN1UP)
      .field("FRAME_DELAY", &Z::FRAME_DELAY)
      .field("SHOW_FRAME_RATE", &Z::SHOW_FRAME_RATE)
      .field("PREFAB_BULLET_PLAYER", &Z::PREFAB_BULLET_PLAYER)
      .field("BULLET_TIME", &Z::BULLET_TIME)
      .field("NEXT_SCENE", &Z::NEXT_SCENE)
      .field("CURRENT_SCENE", &Z::CURRENT_SCENE)
      .field("TEXT_COIN1UP", &Z::TEXT_COIN1UP)
      .field("SPRITE_BUTTON_JOYSTICK_ON", &Z::SPRITE_BUTTON_JOYSTICK_ON)
      .field("SPRITE_BUTTON_JOYSTICK_OFF", &Z::SPRITE_BUTTON_JOYSTICK_OFF)
      .field("floatX", &Z::floatX)
      .field("floatY", &Z::floatY)
      .field("floatHP", &Z::floatHP)
      .field("floatMaxHP", &Z::floatMaxHP)
      .field("floatTimeOfBullet", &Z::floatTimeOfBullet)
      .field("boolIsInitail", &Z::boolIsInitail)
      .field("intLevel", &Z::intLevel)
      .field("intTarget", &Z::intTarget)
      .field("intMaxTarget", &Z::intMaxTarget)
      .field("intFrame", &Z::intFrame)
      .field("intFrameDelay", &Z::intFrameDelay)
      .field("intDamageTime", &Z::intDamageTime)
      .field("intCoin1UPTime", &Z::intCoin1UPTime)
      .field("vec3LastPosition", &Z::vec3LastPosition)
      .field("vec3DeltaPosition", &Z::vec3DeltaPosition)
      .field("BG_MASK", &Z::BG_MASK)
      .field("BG_CONTENT", &Z::BG_CONTENT)
      .field("CONTENT_ID", &Z::CONTENT_ID)
      .field("TEXTURE_BG_POINT", &Z::TEXTURE_BG_POINT)
      .field("BG_SPRITE_W", &Z::BG_SPRITE_W)
      .field("BG_SPRITE_H", &Z::BG_SPRITE_H)
      .field("BG_PIXELS_W", &Z::BG_PIXELS_W)
      .field("BG_PIXELS_H", &Z::BG_PIXELS_H)
      .field("LEFT_STICK", &Z::LEFT_STICK)
      .field("BUTTON_WEST", &Z::BUTTON_WEST);
  d.method("OnButtonJoystickPressed", &Z::OnButtonJoystickPressed);
}

void ZUVBoyScript::awake() {
  playerControls = std::make_unique<PlayerControls>(engine().input().actions());
  auto gamePlay = playerControls->GamePlay();
  // The last value stays in `LEFT_STICK` between callbacks, so a stick held still keeps moving the
  // player each frame. The cancel callback must therefore zero it, or the player would drift on
  // after release.
  gamePlay.Move().onPerformed([this](engine::InputAction& a) { LEFT_STICK = a.readVec2(); });
  gamePlay.Move().onCancelled([this](engine::InputAction&) { LEFT_STICK = {0, 0}; });
  gamePlay.Attack().onPerformed([this](engine::InputAction&) { BUTTON_WEST = true; });
  gamePlay.Attack().onCancelled([this](engine::InputAction&) { BUTTON_WEST = false; });
}

void ZUVBoyScript::onEnable() {
  if (playerControls) playerControls->GamePlay().Enable();
}

void ZUVBoyScript::onDisable() {
  if (playerControls) playerControls->GamePlay().Disable();
}

void ZUVBoyScript::OnButtonJoystickPressed() {
  // Switches only the mapped stick and attack actions. Dragging goes on working, since `playPhase`
  // reads the pointer straight from the input. `awake` must have run before this is called.
  auto gamePlay = playerControls->GamePlay();
  if (gamePlay.enabled())
    gamePlay.Disable();
  else
    gamePlay.Enable();
}

namespace {
// The level shows only once there is one: a "LV 0" that never changes says nothing.
std::string statusLine(const engine::Services& services, float hp, float maxHp, int level) {
  // The casts drop the fraction, so 2.5 of 3 reads as "HP 2/3".
  std::string line =
      engine::tr(services, "HP {}/{}",
                 {std::to_string(static_cast<int>(hp)), std::to_string(static_cast<int>(maxHp))});
  if (level != 0) line += "\n" + engine::tr(services, "LV {}", {std::to_string(level)});
  return line;
}
}  // namespace

void ZUVBoyScript::start() {
  floatTimeOfBullet = 0;
  floatHP = 3;
  floatMaxHP = 3;
  boolIsInitail = true;
  floatX = START_X;
  floatY = START_Y;
  intLevel = engine().store().getInt(keys::kLevel, 0);
  object().setLocalPosition({floatX, floatY, 0});
  if (UI_STATUS) UI_STATUS->text = statusLine(engine().services(), floatHP, floatMaxHP, intLevel);
  if (UI_SCORE) UI_SCORE->text = engine::N_("PLEASE WAIT");
  // Obstacles stay off during the fly-in; `update` switches the loop on when the player reaches
  // its target.
  if (SCRIPT_OBSTACLE_LOOP) SCRIPT_OBSTACLE_LOOP->setActive(false);
  intDamageTime = intCoin1UPTime = intFrame = intFrameDelay = 0;
  renderAnimation = object().get<engine::SpriteRenderer>();
  // Also zeroes `intTarget` and sets the goal to 90 percent of the mask: 512 x 512 gives 262,144
  // pixels, so 235,929 must be opened.
  setUpMask();
  startRoutine(LoadPhoto());
}

void ZUVBoyScript::update() {
  GameRound* game = SCRIPT_MAIN_GAME.get();
  // Leaving here skips `afterMove` too, so the blink, the animation and the texts all stand still
  // while the round is stopped or paused.
  if (!game || game->STOP || game->PAUSE) return;

  if (boolIsInitail) {
    // The entry waits until no tagged obstacle is left. As `afterMove` is skipped as well, the
    // "PLEASE WAIT" set by `start` stays up meanwhile.
    if (engine().anyWithTag("Obstacle")) return;
    path::stepAxis(floatX, TARGET_X, SPEED_X * INITIAL_SPEED);
    path::stepAxis(floatY, TARGET_Y, SPEED_Y * INITIAL_SPEED);
    // Play begins only when both axes hold exactly the target values, so the steps above have to
    // land on the target, not merely near it.
    if (floatX == TARGET_X && floatY == TARGET_Y) {
      boolIsInitail = false;
      if (SCRIPT_OBSTACLE_LOOP) SCRIPT_OBSTACLE_LOOP->setActive(true);
    }
    if (MusicPlayerScript* music = game->MUSIC_PLAYER.get())
      if (!music->isPlayMusicPlay()) music->PlayMusicPlay();
  } else {
    playPhase(*game);
  }
  afterMove(*game);
}

void ZUVBoyScript::playPhase(GameRound& game) {
  auto& input = engine().input();
  Vec2 pointer = input.pointerPosition();
  bool pointerFires = false;
  // A press only records where the drag begins. The player then moves by the pointer's change, not
  // to the pointer: pressed at x 100 and held at x 103, it moves 3 to the right.
  if (input.pointerWentDown()) {
    vec3LastPosition = {pointer.x, pointer.y, 0};
    pointerFires = true;
  } else if (input.pointerHeld()) {
    vec3DeltaPosition = Vec3{pointer.x, pointer.y, 0} - vec3LastPosition;
    cappedStep({vec3DeltaPosition.x, vec3DeltaPosition.y});
    revealAtPosition();
    // The pointer's full travel is consumed even when `cappedStep` cut the move short, so the
    // player doesn't catch up later with a fast drag.
    vec3LastPosition = {pointer.x, pointer.y, 0};
    pointerFires = true;
  }

  // Scaled by frame time, but still capped per frame. At 60 frames a second a full stick gives
  // about 4.2 units, under the default cap of 5; at 30 it gives 8.3 and is cut to 5. A drag in the
  // same frame has its own cap, so the two steps add up.
  Vec2 v = LEFT_STICK * (engine().time().deltaTime * 250.f);
  if (v.x != 0 || v.y != 0) {
    cappedStep(v);
    revealAtPosition();
    vec3LastPosition = {pointer.x, pointer.y, 0};
  }

  if (BUTTON_WEST || pointerFires) {
    // Counts firing frames, not seconds, and once a frame even if button and pointer both fire.
    // With `BULLET_TIME` 10 every tenth such frame shoots; with 0 each one does. Letting go keeps
    // the partial count.
    floatTimeOfBullet += 1;
    if (floatTimeOfBullet >= BULLET_TIME) {
      floatTimeOfBullet = 0;
      shoot(game);
    }
  }
}

// Each axis is capped on its own and then held within its bounds. With caps of 5, a delta of (12,
// -2) moves by (5, -2).
void ZUVBoyScript::cappedStep(Vec2 d) {
  auto axis = [](float& value, float delta, float cap, float lo, float hi) {
    float step = std::min(cap, std::fabs(delta));
    value += delta > 0 ? step : -step;
    if (value < lo)
      value = lo;
    else if (value > hi)
      value = hi;
  };
  axis(floatX, d.x, SPEED_X, MIN_X, MAX_X);
  axis(floatY, d.y, SPEED_Y, MIN_Y, MAX_Y);
}

// Uses `floatX` and `floatY` because the object has not been moved yet this frame. `PointMask` can
// complete the stage from inside this call, and the rest of the frame still runs.
void ZUVBoyScript::revealAtPosition() {
  if (!TRANSFROM_CANVAS || !TRANSFROM_TOUCH_AREA) return;
  Vec2 local;
  if (stageToTouchArea(engine(), *TRANSFROM_TOUCH_AREA, {floatX, floatY}, TRANSFROM_CANVAS->size,
                       local))
    PointMask(local);
}

void ZUVBoyScript::shoot(GameRound& game) {
  engine::Object& copy = engine::instantiate(engine(), PREFAB_BULLET_PLAYER);
  BulletScript* bullet = copy.get<BulletScript>();
  if (!bullet) return;
  // `afterMove` comes later in the frame, so this is still the position it last set, before this
  // frame's step.
  Vec3 placed = object().localPosition();
  if (SIDE_MOVE)
    bullet->spawnBullet(placed.x, placed.y + 64, 32, 32, 0, -20, SCREEN_W, SCREEN_H, &game);
  else
    bullet->spawnBullet(placed.x + 64, placed.y, 32, 32, -20, 0, SCREEN_W, SCREEN_H, &game);
  copy.setParent(object().parent(), true);
  // Set after the parent, so that any scale left by the reparenting is replaced.
  copy.setLocalScale({1, 1, 1});
  auto* mine = object().get<engine::BoxCollider2D>();
  auto* its = copy.get<engine::BoxCollider2D>();
  // The bullet starts close to the player, so this pair is ignored to keep a shot from hitting the
  // one who fired it.
  if (mine && its) engine().physics().ignoreCollision(*its, *mine);
  if (SoundPlayerScript* sound = game.SOUND_PLAYER.get()) sound->PlaySoundAttack();
}

void ZUVBoyScript::afterMove(GameRound& game) {
  object().setLocalPosition({floatX, floatY, 0});
  // Also in a frame whose own reveal completed the picture: the line replaces the
  // completion text then, as it should.
  if (UI_STATUS) UI_STATUS->text = statusLine(engine().services(), floatHP, floatMaxHP, intLevel);
  if (UI_SCORE) {
    std::string line = CURRENT_SCENE + "\n" +
                       engine::tr(engine().services(), " SCORE : {} - HI : {}",
                                  {std::to_string(game.intScore), std::to_string(game.intHiScore)});
    if (SHOW_FRAME_RATE)
      line += " " + std::to_string(static_cast<int>(1.f / engine().time().deltaTime));
    UI_SCORE->text = line;
  }
  if (++intFrameDelay >= FRAME_DELAY) {
    intFrameDelay = 0;
    // With no sprites the index simply returns to 0, and the empty check below keeps it from being
    // used.
    if (++intFrame >= static_cast<int>(ANIMATIONS_ZUV_BOY.size())) intFrame = 0;
  }
  if (renderAnimation && !ANIMATIONS_ZUV_BOY.empty())
    renderAnimation->sprite = ANIMATIONS_ZUV_BOY[static_cast<size_t>(intFrame)];
  if (renderAnimation) renderAnimation->setEnabled(true);

  if (RENDERER_UI_DAMGE) RENDERER_UI_DAMGE->setEnabled(false);
  // Counted down before it is tested, so a value of 4 gives three marked frames: 3 shows the
  // player, 2 hides it, 1 shows it, and 0 ends the effect. The renderer was enabled just above, so
  // each hiding lasts one frame.
  intDamageTime -= 1;
  if (intDamageTime >= 1) {
    if (RENDERER_UI_DAMGE) RENDERER_UI_DAMGE->setEnabled(true);
    if (intDamageTime % 2 == 0 && renderAnimation) renderAnimation->setEnabled(false);
  }

  game.PLAYER_X = floatX;
  game.PLAYER_Y = floatY;
  // Read from the store each frame, so the text follows a change made anywhere else.
  if (TEXT_COIN1UP)
    TEXT_COIN1UP->text = "x" + std::to_string(engine().store().getInt(keys::kCoin1Up, 0));

  if (RENDERER_UI_COIN1UP) RENDERER_UI_COIN1UP->setEnabled(false);
  // As with the damage count, a value of n shows the sign for n - 1 frames.
  intCoin1UPTime -= 1;
  if (intCoin1UPTime >= 1 && RENDERER_UI_COIN1UP) RENDERER_UI_COIN1UP->setEnabled(true);

  if (engine::Object* button = engine().find("BUTTON_JOYSTICK"))
    if (auto* image = button->get<engine::Image>())
      image->sprite = playerControls->GamePlay().enabled() ? SPRITE_BUTTON_JOYSTICK_ON
                                                           : SPRITE_BUTTON_JOYSTICK_OFF;
}

}  // namespace peekshot::game
