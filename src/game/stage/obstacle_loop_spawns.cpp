// The formation builders of the enemy phase, part of ObstacleLoopScript.
#include "game/stage/obstacle_loop_script.h"

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/data/template.h"
#include "game/round/game_round.h"
#include "game/round/round_player.h"
#include "game/stage/enemy1_script.h"
#include "game/stage/enemy2_script.h"
#include "game/stage/path_actors.h"

namespace peekshot::game {

namespace {

// n copies of `templ`, each with its Script. Null when any copy lacks it: the formation is
// abandoned then, and the copies that were made stay where they are, unconfigured.
template <class Script>
std::optional<std::vector<Script*>> makeMembers(engine::Engine& engine,
                                                const engine::TemplateRef& templ, int n) {
  std::vector<Script*> members;
  bool complete = true;
  for (int i = 0; i < n; ++i) {
    Script* s = engine::instantiate(engine, templ).get<Script>();
    if (!s) complete = false;
    members.push_back(s);
  }
  if (!complete) return std::nullopt;
  return members;
}

// A float bound truncated toward zero, kept inside the range a draw can take.
int truncated(double value) {
  if (value >= INT_MAX) return INT_MAX;
  if (value <= INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

std::vector<ObstacleLoopScript::Path> ObstacleLoopScript::randomColumn(int n) {
  std::vector<Path> paths;
  engine::Random& random = engine().random();
  if (MOVE_HORIZONTAL) {
    const int h = SCREEN_W / 2;
    // The whole column stays below the maximum, unless it is too tall to fit at all.
    const int top = std::max(truncated(MAX_RANDOM_E_Y - double{E_H} * (n - 1)), MIN_RANDOM_E_Y);
    const int y0 = random.range(MIN_RANDOM_E_Y, top);
    for (int i = 0; i < n; ++i) {
      float y = y0 + E_H * i;
      paths.push_back({{h + E_W, y}, {-h - E_W, y}});
    }
  } else {
    const int h = SCREEN_H / 2;
    const int right = std::max(truncated(MAX_RANDOM_E_X - double{E_W} * (n - 1)), MIN_RANDOM_E_X);
    const int x0 = random.range(MIN_RANDOM_E_X, right);
    for (int i = 0; i < n; ++i) {
      float x = x0 + E_W * i;
      paths.push_back({{x, h + E_H}, {x, -h - E_H}});
    }
  }
  return paths;
}

void ObstacleLoopScript::randomEnemyPattern1WithNumber(int intEnemyNumber, float floatHP,
                                                       float floatExtraSpeed) {
  const int n = std::max(intEnemyNumber, 0);
  auto members = makeMembers<Enemy1Script>(engine(), PREFAB_ENEMY_1, n);
  if (!members) return;
  const std::vector<Path> paths = randomColumn(n);
  const int shooter = engine().random().range(0, n);
  for (int i = 0; i < n; ++i) {
    Enemy1Script& e = *(*members)[static_cast<size_t>(i)];
    const Path& p = paths[static_cast<size_t>(i)];
    e.spawnEnemy(p.start.x, p.end.x, p.start.y, p.end.y, floatSpeedX * floatExtraSpeed,
                 floatSpeedY * floatExtraSpeed, floatHP, i == shooter, SCRIPT_MAIN_GAME.get());
    attach(e.object());
  }
}

void ObstacleLoopScript::randomEnemyPattern2WithNumber(int intEnemyNumber, float floatHP,
                                                       float floatExtraSpeed) {
  const int n = std::max(intEnemyNumber, 0);
  auto members = makeMembers<Enemy1Script>(engine(), PREFAB_ENEMY_1, n);
  if (!members) return;

  // A line at the player's height; without a player it collapses onto the origin.
  float y = 0, xs = 0, xe = 0;
  if (const RoundPlayer* player = SCRIPT_ZUV_BOY.get()) {
    y = player->height();
    if (y < MIN_RANDOM_E_Y)
      y = static_cast<float>(MIN_RANDOM_E_Y);
    else if (y > MAX_RANDOM_E_Y)
      y = static_cast<float>(MAX_RANDOM_E_Y);
    const int h = SCREEN_W / 2;
    xs = h + E_W;
    xe = -h - E_W;
  }
  const int shooter = engine().random().range(0, n);
  for (int i = 0; i < n; ++i) {
    Enemy1Script& e = *(*members)[static_cast<size_t>(i)];
    // Also in vertical scrolling the line crosses from right to left: the members start
    // stacked above it and converge on it, so each is a horizontal mover for firing.
    const float x1 = MOVE_HORIZONTAL ? xs + E_W * i : xs;
    const float y1 = MOVE_HORIZONTAL ? y : y + E_H * i;
    e.spawnEnemy(x1, xe, y1, y, floatSpeedX * floatExtraSpeed, floatSpeedY * floatExtraSpeed,
                 floatHP, i == shooter, SCRIPT_MAIN_GAME.get());
    attach(e.object());
  }
}

void ObstacleLoopScript::randomEnemyPattern3WithNumber(int intEnemyNumber, float floatHP,
                                                       float floatExtraSpeed) {
  const int n = std::max(intEnemyNumber, 0);
  auto members = makeMembers<Enemy2Script>(engine(), PREFAB_ENEMY_2, n);
  if (!members) return;
  const std::vector<Path> paths = randomColumn(n);
  for (int i = 0; i < n; ++i) {
    Enemy2Script& e = *(*members)[static_cast<size_t>(i)];
    const Path& p = paths[static_cast<size_t>(i)];
    e.spawnEnemy(p.start.x, p.end.x, p.start.y, p.end.y, floatSpeedX * floatExtraSpeed,
                 floatSpeedY * floatExtraSpeed, floatHP, true, SCRIPT_MAIN_GAME.get());
    attach(e.object());
  }
}

void ObstacleLoopScript::randomEnemyBlockWithNumber(int intEnemyNumber) {
  const int n = std::max(intEnemyNumber, 0);
  auto members = makeMembers<EnemyBlockScript>(engine(), PREFAB_ENEMY_BLOCK, n);
  if (!members) return;
  const std::vector<Path> paths = randomColumn(n);
  for (int i = 0; i < n; ++i) {
    EnemyBlockScript& b = *(*members)[static_cast<size_t>(i)];
    const Path& p = paths[static_cast<size_t>(i)];
    b.spawn(p.start.x, p.end.x, p.start.y, p.end.y, floatSpeedX, floatSpeedY,
            SCRIPT_MAIN_GAME.get());
    attach(b.object());
  }
}

void ObstacleLoopScript::randomItemWithNumber(int intEnemyNumber) {
  const int n = std::max(intEnemyNumber, 0);
  auto members = makeMembers<ItemScript>(engine(), PREFAB_ITEM, n);
  if (!members) return;
  const std::vector<Path> paths = randomColumn(n);
  for (int i = 0; i < n; ++i) {
    ItemScript& item = *(*members)[static_cast<size_t>(i)];
    const Path& p = paths[static_cast<size_t>(i)];
    item.spawn(p.start.x, p.end.x, p.start.y, p.end.y, floatSpeedX, floatSpeedY,
               SCRIPT_MAIN_GAME.get());
    attach(item.object());
  }
}

}  // namespace peekshot::game
