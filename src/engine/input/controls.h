#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/input/input.h"

namespace peekshot::engine {

// The game's actions that the player may give keys and pad buttons of their own.
enum class Action : int { Up, Down, Left, Right, Shoot, Pause, Back, Fullscreen, Count };

// One key and one pad button per action (PadButton::Count: none). The arrows, Esc, the
// Pause key and the pad's back button keep working whatever is set; the keys and buttons
// the menus use (Enter, Tab, the arrows, Esc, the pad's south button and its back button)
// cannot be given to an action.
class Controls {
 public:
  struct Binding {
    Key key = Key::Count;
    PadButton pad = PadButton::Count;
  };
  static constexpr int kCount = static_cast<int>(Action::Count);

  Controls() { reset(); }
  void reset();
  const Binding& binding(Action a) const { return m_bindings[static_cast<size_t>(a)]; }
  static Binding defaults(Action a);

  // Why a key or button was not given: another action has it (`owner`), or the menus
  // keep it.
  struct Refusal {
    enum class Why { None, Taken, Menus };
    Why why = Why::None;
    Action owner = Action::Count;
    bool refused() const { return why != Why::None; }
  };
  // Gives the key (or button) to the action, or says why not, and then nothing changes.
  Refusal setKey(Action a, Key k);
  Refusal setPad(Action a, PadButton b);
  // Sets both as they come (a stored choice, checked when it was made).
  void assign(Action a, Binding b) { m_bindings[static_cast<size_t>(a)] = b; }
  static bool reserved(Key k);
  static bool reserved(PadButton b);

  // Names for the store and the screen: "UP", "Move up", "W", "Space", "D-pad up". The
  // words and the names are English, the store's form; the screen shows them translated
  // (they are marked for the catalogues).
  static const char* id(Action a);
  static const char* words(Action a);
  static std::string keyName(Key k);
  static std::string padName(PadButton b);
  static std::optional<Key> keyNamed(const std::string& name);
  static std::optional<PadButton> padNamed(const std::string& name);

 private:
  std::array<Binding, kCount> m_bindings{};
};

}  // namespace peekshot::engine
