/*
 * Registers the same shared describeEnemy table as Enemy1Script, so both enemies expose identical
 * field names.
 */
#include "game/stage/enemy2_script.h"

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/round/game_round.h"

namespace peekshot::game {

void Enemy2Script::describe(engine::Describe<Enemy2Script>& d) {
  describeEnemy(d);
}

}  // namespace peekshot::game
