/*
 * Describes the block through the shared describeActor helper, passing its own animation list, and
 * registers enemyDead as a method.
 */
#include "stage/enemy_block_script.h"

#include "platform/data/asset_store.h"
#include "platform/render/sprite_renderer.h"
#include "shell/main_game_script.h"

namespace peekshot::game {

void EnemyBlockScript::describe(platform::Describe<EnemyBlockScript>& d) {
  describeActor(d, "ANIMATIONS_BLOCK", &EnemyBlockScript::ANIMATIONS_BLOCK);
  d.method("enemyDead", &EnemyBlockScript::enemyDead);
}

}  // namespace peekshot::game
