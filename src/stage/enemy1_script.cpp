/*
 * Describes this enemy entirely through the describeEnemy helper, adding no entries of its own.
 */
#include "stage/enemy1_script.h"

#include "platform/data/asset_store.h"
#include "platform/render/sprite_renderer.h"
#include "shell/main_game_script.h"

namespace peekshot::game {

void Enemy1Script::describe(platform::Describe<Enemy1Script>& d) {
  describeEnemy(d);
}

}  // namespace peekshot::game
