#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/input/controls.h"
#include "engine/input/input_actions.h"

namespace peekshot::engine {

namespace {

// A real stick has to be pushed at least this far to override the keyboard's stand-in.
constexpr float kPadOverridesKeys = 0.2f;

float keyAxis(bool negative, bool positive) {
  return (positive ? 1.f : 0.f) - (negative ? 1.f : 0.f);
}

// How far the stick must lean along one axis to count as a press of that direction.
constexpr float kStickPress = 0.5f;

}  // namespace

bool GamepadState::pressed(PadButton b) const {
  bool vertical = std::fabs(leftStick.y) >= std::fabs(leftStick.x);
  switch (b) {
    case PadButton::South:
      return buttonSouth;
    case PadButton::East:
      return buttonEast;
    case PadButton::West:
      return buttonWest;
    case PadButton::North:
      return buttonNorth;
    case PadButton::DpadUp:
      return dpadUp;
    case PadButton::DpadDown:
      return dpadDown;
    case PadButton::DpadLeft:
      return dpadLeft;
    case PadButton::DpadRight:
      return dpadRight;
    case PadButton::Start:
      return buttonStart;
    case PadButton::Back:
      return buttonBack;
    case PadButton::StickUp:
      return vertical && leftStick.y > kStickPress;
    case PadButton::StickDown:
      return vertical && leftStick.y < -kStickPress;
    case PadButton::StickLeft:
      return !vertical && leftStick.x < -kStickPress;
    case PadButton::StickRight:
      return !vertical && leftStick.x > kStickPress;
    case PadButton::Count:
      break;
  }
  return false;
}

Input::Input()
    : m_actions(std::make_unique<InputActions>()), m_controls(std::make_unique<Controls>()) {}

Input::~Input() = default;

void Input::beginFrame() {
  m_pointerDown = m_pointerUp = false;
  m_mouseDownEdge = m_mouseUpEdge = false;
  m_keyDown.fill(false);
  m_consumed.fill(false);
  m_keyboardTaken = false;
  m_pointerUsed = false;
  m_padBefore = m_gamepadDevice;
  m_text.clear();
  m_paste.clear();
  m_selectAll = false;
  m_dropped.clear();
}

bool Input::keyWentDown(Key k) const {
  int i = static_cast<int>(k);
  if (i < 0 || i >= static_cast<int>(Key::Count) || m_consumed[i]) return false;
  if (m_keyDown[i]) return true;
  if (m_keyboardTaken) return false;
  // The presses that stand for an action: its own key and pad button.
  auto action = [&](Action a) {
    const Controls::Binding& b = m_controls->binding(a);
    int key = static_cast<int>(b.key);
    return (key >= 0 && key < static_cast<int>(Key::Count) && m_keyDown[key] && !m_consumed[key]) ||
           (b.pad != PadButton::Count && padWentDown(b.pad));
  };
  if (k == Key::Back) return padWentDown(PadButton::Back) || action(Action::Back);
  if (k == Key::Pause) return action(Action::Pause);
  if (k == Key::F11) return action(Action::Fullscreen);
  return false;
}

bool Input::padWentDown(PadButton b) const {
  return m_gamepadDevice.pressed(b) && !m_padBefore.pressed(b);
}

void Input::takeKeyboard() {
  m_keyboardTaken = true;
  m_keyDown.fill(false);
  m_keyHeld.fill(false);
  m_text.clear();
  m_paste.clear();
  m_selectAll = false;
}

void Input::dropFile(const std::string& path) {
  m_dropped.push_back(path);
}

void Input::mouseMove(Vec2 pos) {
  if (pos != m_mousePos) {
    m_pointerUsed = true;
    m_lastDevice = InputDevice::Pointer;
  }
  m_mousePos = pos;
  m_touchEnded = false;
  updatePrimary();
}

void Input::mouseButton(bool down, Vec2 pos) {
  m_mousePos = pos;
  m_touchEnded = false;
  if (down) {
    m_pointerUsed = true;
    m_lastDevice = InputDevice::Pointer;
  }
  if (down != m_mouseHeld) {
    m_mouseHeld = down;
    (down ? m_mouseDownEdge : m_mouseUpEdge) = true;
  }
  updatePrimary();
}

void Input::touchDown(int64_t id, Vec2 pos) {
  m_pointerUsed = true;
  m_lastDevice = InputDevice::Pointer;
  auto it =
      std::find_if(m_touches.begin(), m_touches.end(), [id](const Touch& t) { return t.id == id; });
  // A repeated down for a live finger only moves it: the finger keeps its place in order.
  if (it != m_touches.end())
    it->position = pos;
  else
    m_touches.push_back({id, pos});
  updatePrimary();
}

void Input::touchMove(int64_t id, Vec2 pos) {
  for (Touch& t : m_touches)
    if (t.id == id) t.position = pos;
  updatePrimary();
}

void Input::touchUp(int64_t id) {
  auto it =
      std::find_if(m_touches.begin(), m_touches.end(), [id](const Touch& t) { return t.id == id; });
  if (it == m_touches.end()) return;
  // The pointer is released where the finger left the glass, not where the mouse is.
  if (m_pointerFromTouch && m_primaryTouch == id) {
    m_pointerPos = it->position;
    m_touchEnded = true;
  }
  m_touches.erase(it);
  updatePrimary();
}

void Input::key(Key k, bool down) {
  int i = static_cast<int>(k);
  if (i < 0 || i >= static_cast<int>(Key::Count)) return;
  // Every down counts as a press, so a feeder that passes on key repeats (for the
  // editing keys) makes text fields repeat; holding state is not affected.
  if (down) {
    m_keyDown[i] = true;
    m_lastDevice = InputDevice::Keyboard;
  }
  m_keyHeld[i] = down;
}

void Input::text(const std::string& utf8) {
  if (!utf8.empty()) m_lastDevice = InputDevice::Keyboard;
  m_text += utf8;
}

void Input::paste(const std::string& utf8) {
  m_paste += utf8;
}

void Input::setGamepad(const GamepadState& pad) {
  m_gamepadDevice = pad;
  for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
    if (padWentDown(static_cast<PadButton>(b))) m_lastDevice = InputDevice::Gamepad;
}

void Input::releaseAll() {
  if (!m_touches.empty() && m_pointerFromTouch) m_touchEnded = true;
  m_touches.clear();
  if (m_mouseHeld) {
    m_mouseHeld = false;
    m_mouseUpEdge = true;
  }
  m_keyHeld.fill(false);
  bool connected = m_gamepadDevice.connected;
  m_gamepadDevice = {};
  m_gamepadDevice.connected = connected;
  updatePrimary();
}

void Input::endFeed() {
  updatePrimary();

  GamepadState merged = m_gamepadDevice;
  // The arrows, and the key and pad button set for each direction (WASD and the D-pad).
  auto held = [&](Action a, Key arrow) {
    const Controls::Binding& b = m_controls->binding(a);
    return keyHeld(arrow) || (b.key != Key::Count && keyHeld(b.key)) ||
           (b.pad != PadButton::Count && m_gamepadDevice.pressed(b.pad));
  };
  Vec2 keys{keyAxis(held(Action::Left, Key::Left), held(Action::Right, Key::Right)),
            keyAxis(held(Action::Down, Key::Down), held(Action::Up, Key::Up))};
  Vec2 stick = m_gamepadDevice.leftStick;
  if (std::hypot(stick.x, stick.y) <= kPadOverridesKeys && (keys.x != 0 || keys.y != 0)) {
    // A stick action keeps the direction it was first pushed in until it is let go, so a
    // change of keys (Right to Up, Right to Right+Up) lets the stick go for one frame and
    // the new direction is taken from the next.
    bool turned = (m_keyDirection.x != 0 || m_keyDirection.y != 0) && keys != m_keyDirection;
    merged.leftStick = turned ? Vec2{0, 0} : keys;
    m_keyDirection = turned ? Vec2{0, 0} : keys;
  } else {
    m_keyDirection = {0, 0};
  }
  const Controls::Binding& shoot = m_controls->binding(Action::Shoot);
  merged.buttonWest = (shoot.pad != PadButton::Count && m_gamepadDevice.pressed(shoot.pad)) ||
                      (shoot.key != Key::Count && keyHeld(shoot.key));
  m_gamepadMerged = merged;

  m_actions->evaluate(m_gamepadMerged);
}

// The primary pointer is a virtual button held while any finger or the left mouse button
// is down. When the finger or button that drives it changes (the first finger lifts while
// another stays, a finger lands while the mouse is held) the old press ends and a new one
// starts in the same frame, so readers of the position never see a jump inside one drag.
void Input::updatePrimary() {
  bool wasHeld = m_pointerHeld;
  bool wasTouch = m_pointerFromTouch;
  int64_t wasTouchId = m_primaryTouch;

  if (!m_touches.empty()) {
    m_pointerHeld = true;
    m_pointerFromTouch = true;
    m_primaryTouch = m_touches.front().id;
    m_pointerPos = m_touches.front().position;
  } else if (m_mouseHeld) {
    m_pointerHeld = true;
    m_pointerFromTouch = false;
    m_pointerPos = m_mousePos;
  } else {
    m_pointerHeld = false;
    // A hovering mouse moves the pointer; a lifted finger leaves it where it was until
    // the mouse moves.
    if (!m_touchEnded) m_pointerPos = m_mousePos;
  }

  bool sameDriver = wasHeld && m_pointerHeld && wasTouch == m_pointerFromTouch &&
                    (!wasTouch || wasTouchId == m_primaryTouch);
  if (wasHeld && !sameDriver) m_pointerUp = true;
  if (m_pointerHeld && !sameDriver) m_pointerDown = true;
}

}  // namespace peekshot::engine
