/*
 * Turns a fixed JSON description into a gamepad action set and passes its events to one receiver.
 * The constructor builds the asset and looks up the map and both actions, which the accessors in
 * GamePlayActions then use. SetCallbacks subscribes lambdas that find the receiver through the
 * wrapper at the moment an event fires.
 */
#include "game/player/player_controls.h"

#include <stdexcept>

namespace peekshot::game {

const char* const PlayerControls::kDescription = R"({
  "name": "PlayerControls",
  "maps": [ { "name": "GamePlay", "actions": [
    { "name": "Move",   "type": "Button", "binding": "<Gamepad>/leftStick" },
    { "name": "Attack", "type": "Button", "binding": "<Gamepad>/buttonWest" } ] } ]
})";

PlayerControls::PlayerControls(engine::InputActions& system)
    : asset(std::make_unique<engine::InputActionAsset>(system, kDescription)) {
  // The names looked up here must match those in kDescription. Throwing on a null result lets
  // Move(), Attack() and Get() dereference these pointers unchecked.
  m_GamePlay = asset->findMap("GamePlay");
  if (!m_GamePlay) throw std::runtime_error("PlayerControls: no map GamePlay");
  m_GamePlay_Move = m_GamePlay->findAction("Move");
  m_GamePlay_Attack = m_GamePlay->findAction("Attack");
  if (!m_GamePlay_Move || !m_GamePlay_Attack)
    throw std::runtime_error("PlayerControls: GamePlay lacks Move or Attack");
}

PlayerControls::~PlayerControls() = default;

void PlayerControls::GamePlayActions::SetCallbacks(IGamePlayActions* instance) const {
  // The engine's actions take subscriptions but no removal; a receiver is registered once.
  if (m_Wrapper->m_GamePlayActionsCallbackInterface || !instance) {
    // Replacing one receiver with another needs no new subscription, because the lambdas read this
    // field on each event.
    m_Wrapper->m_GamePlayActionsCallbackInterface = instance;
    return;
  }
  m_Wrapper->m_GamePlayActionsCallbackInterface = instance;
  auto forward = [w = m_Wrapper](void (IGamePlayActions::*fn)(engine::InputAction&)) {
    return [w, fn](engine::InputAction& a) {
      if (w->m_GamePlayActionsCallbackInterface) (w->m_GamePlayActionsCallbackInterface->*fn)(a);
    };
  };
  for (auto* action : {m_Wrapper->m_GamePlay_Move, m_Wrapper->m_GamePlay_Attack}) {
    auto fn = action == m_Wrapper->m_GamePlay_Move ? &IGamePlayActions::OnMove
                                                   : &IGamePlayActions::OnAttack;
    // Performed and cancelled both reach the same method, so a receiver must tell press from
    // release by the action itself.
    action->onPerformed(forward(fn));
    action->onCancelled(forward(fn));
  }
}

}  // namespace peekshot::game
