/*
 * Runs the spawning of a stage as a small state machine stepped once per active frame. One flag,
 * boolIsSpawnObstacle, means that a turn is due: in the enemy phase a countdown raises it, in the
 * obstacle phase an obstacle does so through setSpawnObstacle. Each turn uses up one of the
 * phase's count and spawns a wave or an obstacle with its point; the turn after the last switches
 * phase instead. Speeds are fixed at start from the stored level, so start must run before the
 * first spawn.
 */
#include "game/stage/obstacle_loop_script.h"

#include <array>
#include <climits>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/template.h"
#include "engine/services/preference_store.h"
#include "game/prefs/preference_keys.h"
#include "game/round/game_round.h"
#include "game/round/round_player.h"
#include "game/stage/lane_draw.h"
#include "game/stage/obstacle_script.h"
#include "game/stage/point_script.h"

namespace peekshot::game {

namespace {

// One row of the wave table, chosen by PATTERN_TYPE. A wave draws r from [0, 4): 0 and 1
// are patterns 1 and 2, 2 is a block formation and 3 an item, each of the last two with a
// fallback pattern for when it cannot be taken.
struct WaveRow {
  float factor;  // enemy speed factor before the level's share
  int enemies;   // members of patterns 1 and 2
  int blocks;
  int blockFallback;  // pattern number, always 3 members
  int itemFallback;
};
constexpr std::array<WaveRow, 4> kWaveTable = {{
    {1.0f, 3, 2, 2, 2},
    {1.25f, 3, 2, 2, 2},
    {1.5f, 3, 3, 2, 3},
    {1.5f, 4, 3, 3, 3},
}};
constexpr int kFallbackMembers = 3;
constexpr float kEnemyHP = 1;
constexpr float kLevelSpeed = 0.5f;
constexpr float kLevelFactor = 0.05f;

}  // namespace

void ObstacleLoopScript::describe(engine::Describe<ObstacleLoopScript>& d) {
  using S = ObstacleLoopScript;
  d.field("O_W", &S::O_W)
      .field("O_H", &S::O_H)
      .field("E_W", &S::E_W)
      .field("E_H", &S::E_H)
      .field("PREFAB_OBSTACLE", &S::PREFAB_OBSTACLE)
      .field("PREFAB_ENEMY_1", &S::PREFAB_ENEMY_1)
      .field("PREFAB_ENEMY_2", &S::PREFAB_ENEMY_2)
      .field("PREFAB_ENEMY_BLOCK", &S::PREFAB_ENEMY_BLOCK)
      .field("PREFAB_ITEM", &S::PREFAB_ITEM)
      .field("PREFAB_POINT", &S::PREFAB_POINT)
      .field("SCREEN_W", &S::SCREEN_W)
      .field("SCREEN_H", &S::SCREEN_H)
      .field("MIN_RANDOM_O_X", &S::MIN_RANDOM_O_X)
      .field("MAX_RANDOM_O_X", &S::MAX_RANDOM_O_X)
      .field("MIN_RANDOM_O_Y", &S::MIN_RANDOM_O_Y)
      .field("MAX_RANDOM_O_Y", &S::MAX_RANDOM_O_Y)
      .field("MIN_RANDOM_E_X", &S::MIN_RANDOM_E_X)
      .field("MAX_RANDOM_E_X", &S::MAX_RANDOM_E_X)
      .field("MIN_RANDOM_E_Y", &S::MIN_RANDOM_E_Y)
      .field("MAX_RANDOM_E_Y", &S::MAX_RANDOM_E_Y)
      .field("SPEED_X", &S::SPEED_X)
      .field("SPEED_Y", &S::SPEED_Y)
      .field("ENEMY_SPAWN_TIME", &S::ENEMY_SPAWN_TIME)
      .field("SCRIPT_ZUV_BOY", &S::SCRIPT_ZUV_BOY)
      .field("SCRIPT_MAIN_GAME", &S::SCRIPT_MAIN_GAME)
      .field("MOVE_HORIZONTAL", &S::MOVE_HORIZONTAL)
      .field("OBSTACLE_REPEAT", &S::OBSTACLE_REPEAT)
      .field("OBSTACLE_REPEAT_SPEED", &S::OBSTACLE_REPEAT_SPEED)
      .field("PATTERN_TYPE", &S::PATTERN_TYPE)
      .field("boolIsActive", &S::boolIsActive)
      .field("boolIsSpawnObstacle", &S::boolIsSpawnObstacle)
      .field("intLevel", &S::intLevel)
      .field("intSpawnCount", &S::intSpawnCount)
      .field("intSpawnEnemyTime", &S::intSpawnEnemyTime)
      .field("intSpawnEnemyBlockCount", &S::intSpawnEnemyBlockCount)
      .field("intSpawnItemCount", &S::intSpawnItemCount)
      .field("intSpawnMode", &S::intSpawnMode)
      .field("intSpawnTarget", &S::intSpawnTarget)
      .field("floatPreviousX", &S::floatPreviousX)
      .field("floatPreviousY", &S::floatPreviousY)
      .field("floatSpeedX", &S::floatSpeedX)
      .field("floatSpeedY", &S::floatSpeedY);
}

void ObstacleLoopScript::start() {
  boolIsActive = false;
  intLevel = engine().store().getInt(keys::kLevel, 0);

  // The stage opens with an enemy phase whose first wave comes in the first active frame.
  enterEnemyPhase();
  // Must follow enterEnemyPhase, which clears the flag and would otherwise make the first wave
  // wait.
  boolIsSpawnObstacle = true;

  // Level 4 adds 2 to the base speed on both axes.
  floatSpeedX = SPEED_X + kLevelSpeed * intLevel;
  floatSpeedY = SPEED_Y + kLevelSpeed * intLevel;
}

bool ObstacleLoopScript::isPause() const {
  const GameRound* game = SCRIPT_MAIN_GAME.get();
  return !game || game->STOP || game->PAUSE;
}

void ObstacleLoopScript::update() {
  if (isPause() || !boolIsActive) return;

  if (intSpawnMode == kEnemyMode) {
    if (!boolIsSpawnObstacle) {
      // Counting down from a value already at or below 0 ends at 0 as well; this form
      // cannot overflow.
      intSpawnEnemyTime = intSpawnEnemyTime > 0 ? intSpawnEnemyTime - 1 : 0;
      // A timer of 20 set by one wave brings the next on the 20th active frame after it; paused
      // frames do not count.
      if (intSpawnEnemyTime > 0) return;
      intSpawnEnemyTime = 0;
      boolIsSpawnObstacle = true;
    }
  } else if (!boolIsSpawnObstacle) {
    return;
  }

  // Cleared before the phase switch below, because enterObstaclePhase raises it again for its
  // first obstacle; clearing it afterwards would stop that phase from starting.
  boolIsSpawnObstacle = false;
  intSpawnCount -= 1;
  // Ten waves take the count from 10 to 0, and the eleventh turn finds -1 and only changes phase.
  // In the same way the fifth obstacle's release ends the obstacle phase.
  if (intSpawnCount < 0) {
    if (intSpawnMode == kObstacleMode)
      enterEnemyPhase();
    else
      enterObstaclePhase();
    return;
  }
  if (intSpawnMode == kEnemyMode)
    spawnEnemyWave();
  else
    spawnObstacleWithPoint();
}

void ObstacleLoopScript::enterEnemyPhase() {
  intSpawnMode = kEnemyMode;
  intSpawnCount = intSpawnTarget = kEnemyWaves;
  intSpawnEnemyTime = ENEMY_SPAWN_TIME;
  intSpawnEnemyBlockCount = kBlockWavesPerPhase;
  intSpawnItemCount = kItemWavesPerPhase;
  // The pair -1, -1 marks that no obstacle has been placed yet, so the first lane of a phase is
  // free of the spacing rule.
  floatPreviousX = floatPreviousY = -1;
  // Unlike the stage's first phase, the first wave waits a full timer.
  boolIsSpawnObstacle = false;
}

void ObstacleLoopScript::enterObstaclePhase() {
  intSpawnMode = kObstacleMode;
  intSpawnCount = intSpawnTarget = kObstacles;
  intSpawnEnemyTime = 0;
  intSpawnEnemyBlockCount = 0;
  intSpawnItemCount = 0;
  floatPreviousX = floatPreviousY = -1;
  // The first obstacle comes in the next active frame.
  boolIsSpawnObstacle = true;
}

int ObstacleLoopScript::delayedWaveTime() const {
  // A spawn time of 20 gives 30, and 15 gives 22 after truncation. The limits are checked first
  // because converting an out-of-range double to int is undefined.
  double t = ENEMY_SPAWN_TIME * 1.5;
  if (t >= INT_MAX) return INT_MAX;
  if (t <= INT_MIN) return INT_MIN;
  return static_cast<int>(t);
}

void ObstacleLoopScript::spawnEnemyWave() {
  // Set before any return, so that a turn that spawns nothing still schedules the next one; block
  // and item waves overwrite it with the longer delay.
  intSpawnEnemyTime = ENEMY_SPAWN_TIME;
  // Another pattern type makes a silent wave; the turn is still used up.
  if (PATTERN_TYPE < 0 || PATTERN_TYPE >= static_cast<int>(kWaveTable.size())) return;
  const WaveRow& row = kWaveTable[static_cast<size_t>(PATTERN_TYPE)];
  // Row 1 at level 3 gives 1.25 + 0.15 = 1.4. Blocks and items do not receive this factor.
  const float factor = row.factor + intLevel * kLevelFactor;

  int r = 0;
  // Each draw advances the generator that lanes and formations also use, so another count would
  // shift the results that follow from the same seed.
  for (int i = 0; i < kWaveDraws; ++i) r = engine().random().range(0, 4);

  auto pattern = [&](int which, int n) {
    if (which == 1)
      randomEnemyPattern1WithNumber(n, kEnemyHP, factor);
    else if (which == 2)
      randomEnemyPattern2WithNumber(n, kEnemyHP, factor);
    else
      randomEnemyPattern3WithNumber(n, kEnemyHP, factor);
  };

  switch (r) {
    case 0:
      pattern(1, row.enemies);
      break;
    case 1:
      pattern(2, row.enemies);
      break;
    case 2:
      // Once the phase's two block waves are used, a draw of 2 becomes an enemy wave at the normal
      // interval.
      if (intSpawnEnemyBlockCount >= 1) {
        intSpawnEnemyBlockCount -= 1;
        intSpawnEnemyTime = delayedWaveTime();
        randomEnemyBlockWithNumber(row.blocks);
      } else {
        pattern(row.blockFallback, kFallbackMembers);
      }
      break;
    default:
      if (intSpawnItemCount >= 1) {
        const RoundPlayer* player = SCRIPT_ZUV_BOY.get();
        // Without a player the turn passes empty and the item allowance is kept; a player who is
        // not hurt gets the fallback pattern instead.
        if (!player) return;
        if (player->isHurt()) {
          intSpawnItemCount -= 1;
          intSpawnEnemyTime = delayedWaveTime();
          randomItemWithNumber(1);
          return;
        }
      }
      // Reached when the allowance is spent as well as when the player is unhurt.
      pattern(row.itemFallback, kFallbackMembers);
      break;
  }
}

void ObstacleLoopScript::spawnObstacleWithPoint() {
  engine::Object& obstacleCopy = engine::instantiate(engine(), PREFAB_OBSTACLE);
  engine::Object& pointCopy = engine::instantiate(engine(), PREFAB_POINT);
  ObstacleScript* obstacle = obstacleCopy.get<ObstacleScript>();
  PointScript* point = pointCopy.get<PointScript>();
  if (!obstacle || !point) return;

  engine::Random& random = engine().random();
  // Both fields are compared because -1 can be a real lane; the other field then holds the start
  // coordinate outside the play area.
  const bool first = floatPreviousX == -1 && floatPreviousY == -1;
  if (MOVE_HORIZONTAL) {
    // Coordinates are centred on 0. With SCREEN_W 1280 and O_W 128 the obstacle runs from 768 to
    // -768.
    const int h = SCREEN_W / 2;
    const int y = first ? random.range(MIN_RANDOM_O_Y, MAX_RANDOM_O_Y)
                        : drawSpacedLane(random, MIN_RANDOM_O_Y, MAX_RANDOM_O_Y, floatPreviousY);
    floatPreviousX = h + O_W;
    floatPreviousY = static_cast<float>(y);
    obstacle->spawnObstacle(h + O_W, -h - O_W, y, y, floatSpeedX, floatSpeedY, OBSTACLE_REPEAT,
                            OBSTACLE_REPEAT_SPEED, MOVE_HORIZONTAL, true, this);
    obstacle->setSpawnXY(0, 0);
    // The point's lane is a free draw, not bound to the obstacle's lane or to the spacing rule.
    const int pointY = random.range(MIN_RANDOM_O_Y, MAX_RANDOM_O_Y);
    // Starting 2.5 obstacle widths behind at the same speeds, the point trails its obstacle: 1088
    // against 768 in the example above.
    point->spawnPoint(h + 3.5f * O_W, -h - 0.5f * O_W, pointY, pointY, floatSpeedX, floatSpeedY, 0,
                      0, MOVE_HORIZONTAL, this);
  } else {
    const int h = SCREEN_H / 2;
    const int x = first ? random.range(MIN_RANDOM_O_X, MAX_RANDOM_O_X)
                        : drawSpacedLane(random, MIN_RANDOM_O_X, MAX_RANDOM_O_X, floatPreviousX);
    floatPreviousX = static_cast<float>(x);
    floatPreviousY = h + O_H;
    obstacle->spawnObstacle(x, x, h + O_H, -h - O_H, floatSpeedX, floatSpeedY, OBSTACLE_REPEAT,
                            OBSTACLE_REPEAT_SPEED, MOVE_HORIZONTAL, true, this);
    // The line is not the centre unless the screen is square. For 720 by 1280 it lies at y 280, so
    // the obstacle travels 360 + O_H before the release, half the screen's width plus its own
    // height.
    obstacle->setSpawnXY(0, static_cast<float>((SCREEN_H - SCREEN_W) / 2));
    const int pointX = random.range(MIN_RANDOM_O_X, MAX_RANDOM_O_X);
    point->spawnPoint(pointX, pointX, h + 3.5f * O_H, -h - 0.5f * O_H, floatSpeedX, floatSpeedY, 0,
                      0, MOVE_HORIZONTAL, this);
  }
  // Attached only after the spawn calls, since attach keeps the placement they gave.
  attach(obstacleCopy);
  attach(pointCopy);
}

void ObstacleLoopScript::attach(engine::Object& copy) {
  copy.setParent(&object(), true);
  copy.setLocalScale({1, 1, 1});
}

}  // namespace peekshot::game
