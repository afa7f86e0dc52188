/*
 * Registers the block's common actor fields, its picture list under the name ANIMATIONS_BLOCK, and
 * enemyDead as a method.
 */
#include "game/stage/enemy_block_script.h"

#include "engine/data/asset_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/shell/main_game_script.h"

namespace peekshot::game {

void EnemyBlockScript::describe(engine::Describe<EnemyBlockScript>& d) {
  describeActor(d, "ANIMATIONS_BLOCK", &EnemyBlockScript::ANIMATIONS_BLOCK);
  d.method("enemyDead", &EnemyBlockScript::enemyDead);
}

}  // namespace peekshot::game
