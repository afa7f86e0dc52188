#pragma once

#include <memory>

#include "platform/input/input_actions.h"

namespace peekshot::game {

// Receives the GamePlay actions when registered through SetCallbacks.
class IGamePlayActions {
 public:
  virtual ~IGamePlayActions() = default;
  virtual void OnMove(platform::InputAction& action) = 0;
  virtual void OnAttack(platform::InputAction& action) = 0;
};

// The game's gamepad action set: one map "GamePlay" with the button-type actions "Move"
// (left stick) and "Attack" (west face button), built from its fixed description.
class PlayerControls {
 public:
  // Throws std::runtime_error if the description lacks the map or an action.
  explicit PlayerControls(platform::InputActions& system);
  ~PlayerControls();

  struct GamePlayActions {
    PlayerControls* m_Wrapper;
    platform::InputAction& Move() const { return *m_Wrapper->m_GamePlay_Move; }
    platform::InputAction& Attack() const { return *m_Wrapper->m_GamePlay_Attack; }
    platform::InputActionMap& Get() const { return *m_Wrapper->m_GamePlay; }
    void Enable() const { Get().enable(); }
    void Disable() const { Get().disable(); }
    bool enabled() const { return Get().enabled(); }
    void SetCallbacks(IGamePlayActions* instance) const;
  };
  GamePlayActions GamePlay() { return GamePlayActions{this}; }

  void Enable() { asset->enable(); }
  void Disable() { asset->disable(); }

  static const char* const kDescription;

  std::unique_ptr<platform::InputActionAsset> asset;
  platform::InputActionMap* m_GamePlay = nullptr;
  IGamePlayActions* m_GamePlayActionsCallbackInterface = nullptr;
  platform::InputAction* m_GamePlay_Move = nullptr;
  platform::InputAction* m_GamePlay_Attack = nullptr;
};

}  // namespace peekshot::game
