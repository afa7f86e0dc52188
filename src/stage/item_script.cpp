/*
 * Describes the item through the shared describeActor helper, passing its own animation list, and
 * registers itemDead as a method.
 */
#include "stage/item_script.h"

#include "platform/data/asset_store.h"
#include "platform/render/sprite_renderer.h"
#include "shell/main_game_script.h"

namespace peekshot::game {

void ItemScript::describe(platform::Describe<ItemScript>& d) {
  describeActor(d, "ANIMATIONS_ITEM", &ItemScript::ANIMATIONS_ITEM);
  d.method("itemDead", &ItemScript::itemDead);
}

}  // namespace peekshot::game
