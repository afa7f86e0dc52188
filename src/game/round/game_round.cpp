/*
 * Finishes a scene swap by unloading the first loaded scene whose name differs from the
 * newcomer's, one per call.
 */
#include "game/round/game_round.h"

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace peekshot::game {

void GameRound::RemoveScene(engine::Scene& loaded, engine::LoadMode) {
  auto& manager = loaded.manager();
  for (engine::Scene* s : manager.loaded())
    if (s->name() != loaded.name()) {
      manager.unload(*s);
      return;
    }
}

}  // namespace peekshot::game
