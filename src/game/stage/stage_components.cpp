/*
 * Registers the stage's component types with the engine's registry, pairing each class with a
 * string name; the headers supply the complete types that the add template is instantiated with.
 */
#include "game/stage/stage_components.h"

#include "engine/core/component_registry.h"
#include "engine/data/asset_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/stage/bullet_script.h"
#include "game/stage/character_script.h"
#include "game/stage/enemy1_script.h"
#include "game/stage/enemy2_script.h"
#include "game/stage/hit_effects_script.h"
#include "game/stage/obstacle_loop_script.h"
#include "game/stage/obstacle_script.h"
#include "game/stage/path_actors.h"
#include "game/stage/point_script.h"

namespace peekshot::game {

void registerStageComponents(engine::ComponentRegistry& registry) {
  // The names are plain strings equal to the class names, so renaming a class does not change its
  // registered name.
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
  // No included header is named after this type; one of those above brings it in.
  registry.add<BurstScript>("BurstScript");
}

}  // namespace peekshot::game
