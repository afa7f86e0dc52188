#pragma once

#include <memory>

#include "engine/input/input_actions.h"

namespace peekshot::game {

// Receives the GamePlay actions when registered through SetCallbacks.
class IGamePlayActions {
 public:
  virtual ~IGamePlayActions() = default;
  virtual void OnMove(engine::InputAction& action) = 0;
  virtual void OnAttack(engine::InputAction& action) = 0;
};

// The game's gamepad action set: one map "GamePlay" with the button-type actions "Move"
// (left stick) and "Attack" (west face button), built from its fixed description.
class PlayerControls {
 public:
  // Throws std::runtime_error if the description lacks the map or an action.
  explicit PlayerControls(engine::InputActions& system);
  ~PlayerControls();

  struct GamePlayActions {
    PlayerControls* m_Wrapper;
    engine::InputAction& Move() const { return *m_Wrapper->m_GamePlay_Move; }
    engine::InputAction& Attack() const { return *m_Wrapper->m_GamePlay_Attack; }
    engine::InputActionMap& Get() const { return *m_Wrapper->m_GamePlay; }
    void Enable() const { Get().enable(); }
    void Disable() const { Get().disable(); }
    bool enabled() const { return Get().enabled(); }
    void SetCallbacks(IGamePlayActions* instance) const;
  };
  GamePlayActions GamePlay() { return GamePlayActions{this}; }

  void Enable() { asset->enable(); }
  void Disable() { asset->disable(); }

  static const char* const kDescription;

  std::unique_ptr<engine::InputActionAsset> asset;
  engine::InputActionMap* m_GamePlay = nullptr;
  IGamePlayActions* m_GamePlayActionsCallbackInterface = nullptr;
  engine::InputAction* m_GamePlay_Move = nullptr;
  engine::InputAction* m_GamePlay_Attack = nullptr;
};

}  // namespace peekshot::game
