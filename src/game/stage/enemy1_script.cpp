/*
 * Registers this enemy's fields through the shared describeEnemy table, with none of its own
 * added.
 */
#include "game/stage/enemy1_script.h"

#include "engine/data/asset_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/round/game_round.h"

namespace peekshot::game {

void Enemy1Script::describe(engine::Describe<Enemy1Script>& d) {
  describeEnemy(d);
}

}  // namespace peekshot::game
