/*
 * Loads action sets from JSON and turns gamepad states into performed and cancelled callbacks. An
 * evaluation goes from the registry through the registered sets and their enabled maps down to an
 * action, which reads its bound control, stores the value and compares its length with two
 * thresholds. Loading and adding actions check bindings against the same table that evaluation
 * reads. Callbacks run in the middle of these walks and may change the lists, so the walks use
 * copies or indexes. A set holds a reference to the registry and uses it again in its destructor,
 * so the registry must outlive it.
 */
#include "engine/input/input_actions.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace peekshot::engine {

namespace {

enum class Control { LeftStick, RightStick, ButtonWest, ButtonSouth, ButtonEast, ButtonNorth };

struct ControlPath {
  const char* path;
  Control control;
};

// The paths a binding may name. A new control needs an entry here and a case in controlValue, or
// it would load and read as zero.
constexpr ControlPath kControls[] = {
    {"<Gamepad>/leftStick", Control::LeftStick},   {"<Gamepad>/rightStick", Control::RightStick},
    {"<Gamepad>/buttonWest", Control::ButtonWest}, {"<Gamepad>/buttonSouth", Control::ButtonSouth},
    {"<Gamepad>/buttonEast", Control::ButtonEast}, {"<Gamepad>/buttonNorth", Control::ButtonNorth},
};

// Matches the whole path, case included. The pointer leads into the static table, so it stays
// valid; null means the path is unknown.
const Control* findControl(const std::string& binding) {
  for (const ControlPath& c : kControls)
    if (binding == c.path) return &c.control;
  return nullptr;
}

// Gives a button the shape of a stick value: held has length 1 and up has length 0, so the same
// two thresholds serve both.
Vec2 button(bool down) {
  return {down ? 1.f : 0.f, 0.f};
}

Vec2 controlValue(Control control, const GamepadState& pad) {
  switch (control) {
    case Control::LeftStick:
      return pad.leftStick;
    case Control::RightStick:
      return {};  // no pad feeds it; bindable so descriptions load
    case Control::ButtonWest:
      return button(pad.buttonWest);
    case Control::ButtonSouth:
      return button(pad.buttonSouth);
    case Control::ButtonEast:
      return button(pad.buttonEast);
    case Control::ButtonNorth:
      return button(pad.buttonNorth);
  }
  return {};
}

// Callbacks may subscribe more callbacks; run the list as it was when the event fired.
void fire(const std::vector<InputAction::Callback>& callbacks, InputAction& action) {
  std::vector<InputAction::Callback> snapshot = callbacks;
  // A callback added while these run is not in the copy and first runs at the next event.
  for (auto& cb : snapshot) cb(action);
}

}  // namespace

// --- InputAction ---

void InputAction::evaluate(const GamepadState& pad) {
  const Control* control = findControl(m_binding);
  // The public InputAction constructor does not check its binding; an unknown one reads as zero
  // here and never reaches the press point.
  m_value = control ? controlValue(*control, pad) : Vec2{};
  // The length counts, not one axis: a stick at (0.4, 0.4) has length about 0.57 and presses,
  // though neither axis reaches 0.5.
  float magnitude = std::hypot(m_value.x, m_value.y);
  // Between the two points the state stays as it was, so a stick trembling near one of them does
  // not fire repeatedly: 0.5 presses, 0.4 keeps it pressed, 0.37 cancels.
  if (!m_pressed && magnitude >= kPressPoint) {
    // Set before the callbacks run, so that one which disables the map finds this action pressed
    // and gets it cancelled.
    m_pressed = true;
    fire(m_performed, *this);
  } else if (m_pressed && magnitude < kReleasePoint) {
    m_pressed = false;
    fire(m_cancelled, *this);
  }
}

void InputAction::cancel() {
  // Cleared even when the action is not pressed, since a stick short of the press point also
  // leaves a value behind.
  m_value = {};
  if (!m_pressed) return;
  m_pressed = false;
  fire(m_cancelled, *this);
}

// --- InputActionMap ---

InputAction& InputActionMap::addAction(std::string name, std::string binding) {
  if (!findControl(binding))
    throw std::runtime_error("input action \"" + name + "\" in map \"" + m_name +
                             "\": unknown binding \"" + binding + "\"");
  if (findAction(name))
    throw std::runtime_error("input map \"" + m_name + "\" has two actions named \"" + name + "\"");
  // Each action has its own allocation, so references handed out earlier stay valid when the list
  // grows.
  m_actions.push_back(std::make_unique<InputAction>(std::move(name), std::move(binding)));
  return *m_actions.back();
}

InputAction* InputActionMap::findAction(const std::string& name) {
  for (auto& a : m_actions)
    if (a->name() == name) return a.get();
  return nullptr;
}

void InputActionMap::disable() {
  if (!m_enabled) return;
  // Off first, so that a cancelled callback that looks at the map sees it disabled and
  // one that enables it again is not undone by the rest of this loop.
  m_enabled = false;
  // The size is read again on each pass because a cancelled callback may add actions.
  for (size_t i = 0; i < m_actions.size(); ++i) {
    if (m_enabled) break;
    m_actions[i]->cancel();
  }
}

void InputActionMap::evaluate(const GamepadState& pad) {
  // A callback may disable this map (cancelling the rest) or add actions: walk by index
  // and stop as soon as the map is off.
  for (size_t i = 0; i < m_actions.size() && m_enabled; ++i) m_actions[i]->evaluate(pad);
}

// --- InputActionAsset ---

namespace {

using Json = nlohmann::json;

std::string requireName(const Json& node, const std::string& where) {
  auto it = node.find("name");
  if (it == node.end() || !it->is_string() || it->get<std::string>().empty())
    throw std::runtime_error(where + " has no \"name\"");
  return it->get<std::string>();
}

// The result refers into the given node, so the parsed document must outlive its use. An empty
// list is accepted.
const Json& requireArray(const Json& node, const char* key, const std::string& where) {
  auto it = node.find(key);
  if (it == node.end() || !it->is_array())
    throw std::runtime_error(where + " has no \"" + key + "\" list");
  return *it;
}

}  // namespace

InputActionAsset::InputActionAsset(InputActions& system, const std::string& jsonDescription)
    : m_system(system) {
  // With exceptions off, a syntax error comes back as a discarded value, which the next check
  // turns into this class's own error.
  Json root = Json::parse(jsonDescription, nullptr, /*allow_exceptions=*/false);
  if (root.is_discarded())
    throw std::runtime_error("input action set: the description is not valid JSON");
  if (!root.is_object())
    throw std::runtime_error("input action set: the description is not an object");
  m_name = requireName(root, "input action set");
  std::string setWhere = "input action set \"" + m_name + "\"";

  for (const Json& mapNode : requireArray(root, "maps", setWhere)) {
    if (!mapNode.is_object()) throw std::runtime_error(setWhere + ": a map is not an object");
    std::string mapName = requireName(mapNode, setWhere + ": a map");
    if (findMap(mapName))
      throw std::runtime_error(setWhere + " has two maps named \"" + mapName + "\"");
    std::string mapWhere = setWhere + ", map \"" + mapName + "\"";
    auto map = std::make_unique<InputActionMap>(mapName);

    for (const Json& actionNode : requireArray(mapNode, "actions", mapWhere)) {
      if (!actionNode.is_object())
        throw std::runtime_error(mapWhere + ": an action is not an object");
      std::string actionName = requireName(actionNode, mapWhere + ": an action");
      std::string actionWhere = mapWhere + ", action \"" + actionName + "\"";
      auto type = actionNode.find("type");
      if (type == actionNode.end() || !type->is_string())
        throw std::runtime_error(actionWhere + " has no \"type\"");
      // Only button-type actions exist here: performed past the press point, cancelled
      // below the release point.
      if (*type != "Button")
        throw std::runtime_error(actionWhere + ": unknown type \"" + type->get<std::string>() +
                                 "\" (only \"Button\" is supported)");
      auto binding = actionNode.find("binding");
      if (binding == actionNode.end() || !binding->is_string())
        throw std::runtime_error(actionWhere + " has no \"binding\"");
      // addAction makes this check too, but knows only the map; checking here lets the error name
      // the set as well.
      if (!findControl(*binding))
        throw std::runtime_error(actionWhere + ": unknown binding \"" +
                                 binding->get<std::string>() + "\"");
      if (map->findAction(actionName))
        throw std::runtime_error(mapWhere + " has two actions named \"" + actionName + "\"");
      map->addAction(actionName, binding->get<std::string>());
    }
    m_maps.push_back(std::move(map));
  }
  // Last, so that a description that throws never leaves a dangling registration.
  m_system.add(this);
}

InputActionAsset::~InputActionAsset() {
  m_system.remove(this);
}

InputActionMap* InputActionAsset::findMap(const std::string& name) {
  for (auto& m : m_maps)
    if (m->name() == name) return m.get();
  return nullptr;
}

// Enabling fires nothing by itself: a control already held is performed at the next evaluation.
void InputActionAsset::enable() {
  for (auto& m : m_maps) m->enable();
}

void InputActionAsset::disable() {
  for (auto& m : m_maps) m->disable();
}

// --- InputActions ---

void InputActions::remove(InputActionAsset* asset) {
  std::erase(m_assets, asset);
}

void InputActions::evaluate(const GamepadState& pad) {
  // Callbacks may create or drop other sets: walk a copy and skip any that left.
  std::vector<InputActionAsset*> assets = m_assets;
  for (InputActionAsset* asset : assets) {
    // Only the pointer is compared, so a set destroyed by an earlier callback is skipped without
    // being touched. A set added during the walk waits for the next evaluation.
    if (std::find(m_assets.begin(), m_assets.end(), asset) == m_assets.end()) continue;
    const auto& maps = asset->maps();
    for (size_t i = 0; i < maps.size(); ++i)
      if (maps[i]->enabled()) maps[i]->evaluate(pad);
  }
}

}  // namespace peekshot::engine
