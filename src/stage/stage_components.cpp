/*
 * Binds component names to C++ types: a single call fills the registry it is handed, so a stage
 * script can then be looked up by its string. Each string repeats its class name letter for
 * letter, so renaming a class here means keeping or migrating the string that lookups use.
 */
#include "stage/stage_components.h"

#include "platform/core/component_registry.h"
#include "platform/data/asset_store.h"
#include "platform/render/sprite_renderer.h"
#include "player/zuv_boy_script.h"
#include "shell/main_game_script.h"
#include "stage/bullet_script.h"
#include "stage/character_script.h"
#include "stage/enemy1_script.h"
#include "stage/enemy2_script.h"
#include "stage/enemy_block_script.h"
#include "stage/hit_effects_script.h"
#include "stage/item_script.h"
#include "stage/obstacle_loop_script.h"
#include "stage/obstacle_script.h"
#include "stage/point_script.h"

namespace peekshot::game {

void registerStageComponents(platform::ComponentRegistry& registry) {
  registry.add<ObstacleLoopScript>("ObstacleLoopScript");
  registry.add<ObstacleScript>("ObstacleScript");
  registry.add<PointScript>("PointScript");
  registry.add<Enemy1Script>("Enemy1Script");
  registry.add<Enemy2Script>("Enemy2Script");
  registry.add<EnemyBlockScript>("EnemyBlockScript");
  registry.add<ItemScript>("ItemScript");
  registry.add<BulletScript>("BulletScript");
  registry.add<CharacterScript>("CharacterScript");
  registry.add<HitEffectsScript>("HitEffectsScript");
  // BurstScript has no header named after it above; its type arrives through one of the other
  // stage headers.
  registry.add<BurstScript>("BurstScript");
}

}  // namespace peekshot::game
