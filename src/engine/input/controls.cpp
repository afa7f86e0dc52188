/*
 * Holds the default bindings and the names of actions, keys and pad buttons, and decides which
 * bindings a player may choose. The tables are indexed by enum value, so their rows must keep the
 * order of Action, Key and PadButton. setKey() and setPad() test a choice against the other
 * actions and then the reserved set, and write only if both pass; assign() skips these tests.
 */
#include "engine/input/controls.h"

#include "engine/services/translator.h"

namespace peekshot::engine {

namespace {

struct ActionInfo {
  const char* id;
  const char* words;
  Key key;
  PadButton pad;
};

// A new Action needs its row at the same position. A row left out at the end would be zero-filled,
// with null strings for id and words.
constexpr ActionInfo kActions[Controls::kCount] = {
    {"UP", N_("Move up"), Key::W, PadButton::DpadUp},
    {"DOWN", N_("Move down"), Key::S, PadButton::DpadDown},
    {"LEFT", N_("Move left"), Key::A, PadButton::DpadLeft},
    {"RIGHT", N_("Move right"), Key::D, PadButton::DpadRight},
    {"SHOOT", N_("Shoot"), Key::Space, PadButton::West},
    {"PAUSE", N_("Pause"), Key::P, PadButton::Start},
    {"BACK", N_("Back"), Key::Back, PadButton::East},
    {"FULLSCREEN", N_("Fullscreen"), Key::F11, PadButton::Count},
};

// Names of the keys, in the order of Key. A name of one letter (or F11) reads the same in
// every language; the others are marked for the catalogues.
constexpr const char* kKeyNames[static_cast<int>(Key::Count)] = {
    N_("Esc"),    N_("Enter"), N_("Space"), N_("Left"), N_("Right"), N_("Up"),
    N_("Down"),   "W",         "A",         "S",        "D",         N_("Backspace"),
    N_("Delete"), N_("Home"),  N_("End"),   N_("Tab"),  "F11",       "P",
    N_("Pause"),  N_("Shift"), "B",         "C",        "E",         "F",
    "G",          "H",         "I",         "J",        "K",         "L",
    "M",          "N",         "O",         "Q",        "R",         "T",
    "U",          "V",         "X",         "Y",        "Z"};

// Like kKeyNames, it needs an entry for each enum value: a missing one would be null, and
// padNamed() compares the name with each entry.
constexpr const char* kPadNames[static_cast<int>(PadButton::Count)] = {
    N_("A (south)"),  N_("B (east)"),   N_("X (west)"),    N_("Y (north)"),  N_("D-pad up"),
    N_("D-pad down"), N_("D-pad left"), N_("D-pad right"), N_("Start"),      N_("Back"),
    N_("Stick up"),   N_("Stick down"), N_("Stick left"),  N_("Stick right")};

// No range check: Action::Count must not be passed.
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
    // Count is refused too, so setKey() cannot leave an action without a key.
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

// Ownership is tested first, so the refusal can name the owner. While Back holds Key::Back, giving
// that key to Shoot returns Taken with owner Back; once Back has moved to another key, the same
// call returns Menus. Back itself may return to it, as an action's default is exempt from the
// reserved set.
Controls::Refusal Controls::setKey(Action a, Key k) {
  for (int i = 0; i < kCount; ++i)
    if (Action(i) != a && m_bindings[static_cast<size_t>(i)].key == k)
      return {Refusal::Why::Taken, Action(i)};
  if (reserved(k) && k != defaults(a).key) return {Refusal::Why::Menus};
  m_bindings[static_cast<size_t>(a)].key = k;
  return {};
}

Controls::Refusal Controls::setPad(Action a, PadButton b) {
  for (int i = 0; i < kCount; ++i)
    if (Action(i) != a && m_bindings[static_cast<size_t>(i)].pad == b)
      return {Refusal::Why::Taken, Action(i)};
  // PadButton::Count is reserved, but it is Fullscreen's default, so that action can be set back
  // to no button.
  if (reserved(b) && b != defaults(a).pad) return {Refusal::Why::Menus};
  m_bindings[static_cast<size_t>(a)].pad = b;
  return {};
}

const char* Controls::id(Action a) {
  return info(a).id;
}

const char* Controls::words(Action a) {
  return info(a).words;
}

std::string Controls::keyName(Key k) {
  int i = static_cast<int>(k);
  return i >= 0 && i < static_cast<int>(Key::Count) ? kKeyNames[i] : N_("none");
}

std::string Controls::padName(PadButton b) {
  int i = static_cast<int>(b);
  return i >= 0 && i < static_cast<int>(PadButton::Count) ? kPadNames[i] : N_("none");
}

// Matches the exact English name. "none", which keyName() gives for a value out of range, is not
// in the table and yields nullopt.
std::optional<Key> Controls::keyNamed(const std::string& name) {
  for (int i = 0; i < static_cast<int>(Key::Count); ++i)
    if (name == kKeyNames[i]) return Key(i);
  return std::nullopt;
}

// An action without a button is written as "none" by padName() and comes back as nullopt, the same
// as an unknown name.
std::optional<PadButton> Controls::padNamed(const std::string& name) {
  for (int i = 0; i < static_cast<int>(PadButton::Count); ++i)
    if (name == kPadNames[i]) return PadButton(i);
  return std::nullopt;
}

}  // namespace peekshot::engine
