#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/vec.h"
#include "engine/input/input.h"

namespace peekshot::engine {

class InputActionMap;

// A button-type action bound to one control path ("<Gamepad>/leftStick",
// "<Gamepad>/buttonWest", ...). It is performed when its control goes past the press
// point and cancelled when it falls back below the release point, or when its map is
// disabled while it is held. Callbacks run on the main thread, at the input step.
class InputAction {
 public:
  using Callback = std::function<void(InputAction&)>;
  InputAction(std::string name, std::string binding)
      : m_name(std::move(name)), m_binding(std::move(binding)) {}

  const std::string& name() const { return m_name; }
  const std::string& binding() const { return m_binding; }
  void onPerformed(Callback cb) { m_performed.push_back(std::move(cb)); }
  void onCancelled(Callback cb) { m_cancelled.push_back(std::move(cb)); }
  // The control's value now: a stick as a 2D vector, a button as (0|1, 0).
  Vec2 readVec2() const { return m_value; }
  float readFloat() const { return m_value.x; }
  bool isPressed() const { return m_pressed; }

  static constexpr float kPressPoint = 0.5f;
  static constexpr float kReleasePoint = 0.375f;

 private:
  friend class InputActionMap;
  void evaluate(const GamepadState& pad);
  void cancel();
  std::string m_name;
  std::string m_binding;
  std::vector<Callback> m_performed;
  std::vector<Callback> m_cancelled;
  Vec2 m_value;
  bool m_pressed = false;
};

class InputActionMap {
 public:
  explicit InputActionMap(std::string name) : m_name(std::move(name)) {}
  const std::string& name() const { return m_name; }
  InputAction& addAction(std::string name, std::string binding);
  InputAction* findAction(const std::string& name);
  void enable() { m_enabled = true; }
  // Cancels every held action.
  void disable();
  bool enabled() const { return m_enabled; }
  void evaluate(const GamepadState& pad);
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return m_actions; }

 private:
  std::string m_name;
  bool m_enabled = false;
  std::vector<std::unique_ptr<InputAction>> m_actions;
};

// A set of maps built from a JSON description:
//   {"name": "PlayerControls", "maps": [{"name": "GamePlay", "actions": [
//      {"name": "Move", "type": "Button", "binding": "<Gamepad>/leftStick"}, ...]}]}
// The set registers itself with the input system and leaves it when destroyed.
class InputActionAsset {
 public:
  // Throws std::runtime_error naming what is wrong in the description.
  InputActionAsset(InputActions& system, const std::string& jsonDescription);
  ~InputActionAsset();
  const std::string& name() const { return m_name; }
  InputActionMap* findMap(const std::string& name);
  const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return m_maps; }
  void enable();
  void disable();

 private:
  InputActions& m_system;
  std::string m_name;
  std::vector<std::unique_ptr<InputActionMap>> m_maps;
};

// The registry of live action sets; the input step evaluates every enabled map.
class InputActions {
 public:
  void add(InputActionAsset* asset) { m_assets.push_back(asset); }
  void remove(InputActionAsset* asset);
  void evaluate(const GamepadState& pad);

 private:
  std::vector<InputActionAsset*> m_assets;
};

}  // namespace peekshot::engine
