#pragma once

#include <vector>

#include "engine/core/component_type.h"
#include "engine/core/ref.h"
#include "engine/core/vec.h"
#include "engine/data/template.h"

namespace peekshot::game {

class GameRound;
class RoundPlayer;

// The spawner of a play scene. It alternates an enemy phase, in which a timer releases ten
// waves of enemies, blocks and items, with an obstacle phase of five obstacles (each
// trailed by a point), where each obstacle releases the next as it passes the middle of
// the play area. Every actor it makes is attached under its own object, at positions local
// to it in stage units.
class ObstacleLoopScript : public engine::Component {
 public:
  float O_W = 0;
  float O_H = 0;
  float E_W = 0;
  float E_H = 0;
  engine::TemplateRef PREFAB_OBSTACLE;
  engine::TemplateRef PREFAB_ENEMY_1;
  engine::TemplateRef PREFAB_ENEMY_2;
  engine::TemplateRef PREFAB_ENEMY_BLOCK;
  engine::TemplateRef PREFAB_ITEM;
  engine::TemplateRef PREFAB_POINT;
  int SCREEN_W = 0;
  int SCREEN_H = 0;
  int MIN_RANDOM_O_X = 0;
  int MAX_RANDOM_O_X = 0;
  int MIN_RANDOM_O_Y = 0;
  int MAX_RANDOM_O_Y = 0;
  int MIN_RANDOM_E_X = 0;
  int MAX_RANDOM_E_X = 0;
  int MIN_RANDOM_E_Y = 0;
  int MAX_RANDOM_E_Y = 0;
  int SPEED_X = 0;
  int SPEED_Y = 0;
  int ENEMY_SPAWN_TIME = 20;
  engine::Ref<RoundPlayer> SCRIPT_ZUV_BOY;
  engine::Ref<GameRound> SCRIPT_MAIN_GAME;
  bool MOVE_HORIZONTAL = true;
  float OBSTACLE_REPEAT = 0;
  float OBSTACLE_REPEAT_SPEED = 0;
  int PATTERN_TYPE = 0;
  bool boolIsActive = false;
  bool boolIsSpawnObstacle = false;
  int intLevel = 0;
  int intSpawnCount = 0;
  int intSpawnEnemyTime = 0;
  int intSpawnEnemyBlockCount = 0;
  int intSpawnItemCount = 0;
  int intSpawnMode = 0;
  int intSpawnTarget = 0;
  float floatPreviousX = -1;
  float floatPreviousY = -1;
  float floatSpeedX = 0;
  float floatSpeedY = 0;

  static constexpr int kEnemyMode = 1;
  static constexpr int kObstacleMode = 0;
  static constexpr int kEnemyWaves = 10;
  static constexpr int kObstacles = 5;
  static constexpr int kBlockWavesPerPhase = 2;
  static constexpr int kItemWavesPerPhase = 2;
  // The wave draw is repeated and only the last result used, as the game always has.
  static constexpr int kWaveDraws = 101;

  static void describe(engine::Describe<ObstacleLoopScript>& d);
  void start() override;
  void update() override;

  void setActive(bool boolValue) { boolIsActive = boolValue; }
  void setSpawnObstacle(bool boolValue) { boolIsSpawnObstacle = boolValue; }
  // True when the game controller is missing or stopped or paused; obstacles and points
  // stand still while it is.
  bool isPause() const;

  // The formation builders of the enemy phase (obstacle_loop_spawns.cpp).
  void randomEnemyPattern1WithNumber(int intEnemyNumber, float floatHP, float floatExtraSpeed);
  void randomEnemyPattern2WithNumber(int intEnemyNumber, float floatHP, float floatExtraSpeed);
  void randomEnemyPattern3WithNumber(int intEnemyNumber, float floatHP, float floatExtraSpeed);
  void randomEnemyBlockWithNumber(int intEnemyNumber);
  void randomItemWithNumber(int intEnemyNumber);

 private:
  struct Path {
    engine::Vec2 start, end;
  };
  void enterEnemyPhase();
  void enterObstaclePhase();
  void spawnEnemyWave();
  void spawnObstacleWithPoint();
  // A column (horizontal scrolling) or row (vertical scrolling) of n members one cell
  // apart at a random place, entering one cell outside the play area.
  std::vector<Path> randomColumn(int n);
  // Under this object, keeping the placement the spawn gave it, at scale 1.
  void attach(engine::Object& copy);
  int delayedWaveTime() const;
};

}  // namespace peekshot::game
