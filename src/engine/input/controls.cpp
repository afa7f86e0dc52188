#include "engine/input/controls.h"

namespace peekshot::engine {

namespace {

struct ActionInfo {
  const char* id;
  const char* words;
  Key key;
  PadButton pad;
};

constexpr ActionInfo kActions[Controls::kCount] = {
    {"UP", "Move up", Key::W, PadButton::DpadUp},
    {"DOWN", "Move down", Key::S, PadButton::DpadDown},
    {"LEFT", "Move left", Key::A, PadButton::DpadLeft},
    {"RIGHT", "Move right", Key::D, PadButton::DpadRight},
    {"SHOOT", "Shoot", Key::Space, PadButton::West},
    {"PAUSE", "Pause", Key::P, PadButton::Start},
    {"BACK", "Back", Key::Back, PadButton::East},
    {"FULLSCREEN", "Fullscreen", Key::F11, PadButton::Count},
};

// Names of the keys, in the order of Key.
constexpr const char* kKeyNames[static_cast<int>(Key::Count)] = {
    "Esc",       "Enter",  "Space", "Left", "Right", "Up",  "Down", "W",     "A",     "S", "D",
    "Backspace", "Delete", "Home",  "End",  "Tab",   "F11", "P",    "Pause", "Shift", "B", "C",
    "E",         "F",      "G",     "H",    "I",     "J",   "K",    "L",     "M",     "N", "O",
    "Q",         "R",      "T",     "U",    "V",     "X",   "Y",    "Z"};

constexpr const char* kPadNames[static_cast<int>(PadButton::Count)] = {
    "A (south)",   "B (east)", "X (west)", "Y (north)", "D-pad up",   "D-pad down", "D-pad left",
    "D-pad right", "Start",    "Back",     "Stick up",  "Stick down", "Stick left", "Stick right"};

const ActionInfo& info(Action a) {
  return kActions[static_cast<size_t>(a)];
}

}  // namespace

void Controls::reset() {
  for (int i = 0; i < kCount; ++i) m_bindings[static_cast<size_t>(i)] = defaults(Action(i));
}

Controls::Binding Controls::defaults(Action a) {
  return {info(a).key, info(a).pad};
}

bool Controls::reserved(Key k) {
  switch (k) {
    case Key::Enter:
    case Key::Tab:
    case Key::Shift:
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Backspace:
    case Key::Delete:
    case Key::Home:
    case Key::End:
    case Key::Pause:
    case Key::Back:
    case Key::Count:
      return true;
    default:
      return false;
  }
}

bool Controls::reserved(PadButton b) {
  switch (b) {
    case PadButton::South:
    case PadButton::Back:
    case PadButton::StickUp:
    case PadButton::StickDown:
    case PadButton::StickLeft:
    case PadButton::StickRight:
    case PadButton::Count:
      return true;
    default:
      return false;
  }
}

std::string Controls::setKey(Action a, Key k) {
  for (int i = 0; i < kCount; ++i)
    if (Action(i) != a && m_bindings[static_cast<size_t>(i)].key == k)
      return keyName(k) + " is " + words(Action(i)) + "'s already";
  if (reserved(k) && k != defaults(a).key) return keyName(k) + " is the menus'";
  m_bindings[static_cast<size_t>(a)].key = k;
  return "";
}

std::string Controls::setPad(Action a, PadButton b) {
  for (int i = 0; i < kCount; ++i)
    if (Action(i) != a && m_bindings[static_cast<size_t>(i)].pad == b)
      return padName(b) + " is " + words(Action(i)) + "'s already";
  if (reserved(b) && b != defaults(a).pad) return padName(b) + " is the menus'";
  m_bindings[static_cast<size_t>(a)].pad = b;
  return "";
}

const char* Controls::id(Action a) {
  return info(a).id;
}

const char* Controls::words(Action a) {
  return info(a).words;
}

std::string Controls::keyName(Key k) {
  int i = static_cast<int>(k);
  return i >= 0 && i < static_cast<int>(Key::Count) ? kKeyNames[i] : "none";
}

std::string Controls::padName(PadButton b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < static_cast<int>(PadButton::Count) ? kPadNames[i] : "none";
}

std::optional<Key> Controls::keyNamed(const std::string& name) {
  for (int i = 0; i < static_cast<int>(Key::Count); ++i)
    if (name == kKeyNames[i]) return Key(i);
  return std::nullopt;
}

std::optional<PadButton> Controls::padNamed(const std::string& name) {
  for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
    if (name == kPadNames[i]) return PadButton(i);
  return std::nullopt;
}

}  // namespace peekshot::engine
