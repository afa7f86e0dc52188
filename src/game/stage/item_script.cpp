/*
 * Registers the item's picture list and its itemDead method with the engine's description; the
 * behaviour itself comes from StageActor.
 */
#include "game/stage/item_script.h"

#include "engine/data/asset_store.h"
#include "engine/render/sprite_renderer.h"
#include "game/shell/main_game_script.h"

namespace peekshot::game {

void ItemScript::describe(engine::Describe<ItemScript>& d) {
  describeActor(d, "ANIMATIONS_ITEM", &ItemScript::ANIMATIONS_ITEM);
  d.method("itemDead", &ItemScript::itemDead);
}

}  // namespace peekshot::game
