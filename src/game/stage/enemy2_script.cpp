#include "game/stage/enemy2_script.h"

#include <charconv>
#include <string>

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/round/game_round.h"

namespace peekshot::game {

namespace {

// The shortest decimal text that reads back as the same float ("-7", "123.5").
std::string decimal(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

void Enemy2Script::describe(engine::Describe<Enemy2Script>& d) {
  describeEnemy(d);
}

void Enemy2Script::diagnose(const GameRound& game) {
  if (V_MOVE) return;
  if (floatX <= game.SCREEN_W / 2 && floatX <= game.PLAYER_X)
    engine().log().line(decimal(floatX) + " " + decimal(game.PLAYER_X));
}

}  // namespace peekshot::game
