/*
 * Fills the field and method tables of the block and the item through one template, so the two
 * differ only in their words for animation list and death.
 */
#include "game/stage/path_actors.h"

#include "engine/data/asset_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/round/game_round.h"

namespace peekshot::game {

namespace {
template <class T>
void describePathActor(engine::Describe<T>& d, const char* animationsName, const char* deathName) {
  // Inherited members are typed as PathActor's; without the cast, describeActor would deduce two
  // different classes for T and not compile.
  describeActor(d, animationsName,
                static_cast<std::vector<engine::SpriteRef> T::*>(&PathActor::animations));
  d.method(deathName, static_cast<void (T::*)()>(&PathActor::die));
}
}  // namespace

void EnemyBlockScript::describe(engine::Describe<EnemyBlockScript>& d) {
  describePathActor(d, "ANIMATIONS_BLOCK", "enemyDead");
}

void ItemScript::describe(engine::Describe<ItemScript>& d) {
  describePathActor(d, "ANIMATIONS_ITEM", "itemDead");
}

}  // namespace peekshot::game
