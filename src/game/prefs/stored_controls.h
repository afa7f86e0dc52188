#pragma once

namespace peekshot::engine {
class Controls;
class PreferenceStore;
}  // namespace peekshot::engine

namespace peekshot::game {

// The player's controls in the preference store, under keys of our own: for each action
// "PEEKSHOT_KEY_" and "PEEKSHOT_PAD_" followed by its id ("PEEKSHOT_KEY_BACK" = "Q"), by
// name. A missing or unknown name keeps the default; reset removes the choice.
namespace stored_controls {

void load(const engine::PreferenceStore& store, engine::Controls& controls);
// Writes every action's key and button, then saves.
void save(engine::PreferenceStore& store, const engine::Controls& controls);

}  // namespace stored_controls
}  // namespace peekshot::game
