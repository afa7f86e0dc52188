#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/vec.h"
#include "engine/input/input.h"

namespace peekshot::engine {
class Engine;
}  // namespace peekshot::engine

namespace peekshot::app {

// One line of a script: what happens at the start of frame `frame` (frames count from 1).
struct ScriptEvent {
  enum class Kind {
    PointerDown,
    PointerMove,
    PointerUp,
    Click,
    Key,
    Stick,
    Button,
    Text,
    Paste,
    Permission,
    Camera,
    Ad,
    Drop
  };
  Kind kind = Kind::PointerMove;
  int64_t frame = 1;
  int line = 0;                          // in the script file, for messages
  std::optional<engine::Vec2> position;  // pointer events: screen pixels, origin bottom-left
  std::string name;     // click: the object; button: the control; permission, camera, ad: its name
  std::string text;     // text, paste; ad: the event; drop: the file's path
  std::string message;  // ad: a failure message
  double amount = 0;    // ad: a reward amount
  engine::Key key = engine::Key::Back;
  std::optional<bool> down;  // key: only press (true) or only release (false)
  bool on = false;           // button pressed, permission granted, camera plugged
};

// Scripted input: the JSON lines format of docs/input-script-format.md, fed into the
// engine's input at the start of each frame, after the frame's Input::beginFrame.
class InputScript {
 public:
  // Null, with "FILE:LINE: what is wrong" (or why the file cannot be read) in `error`.
  static std::optional<InputScript> load(const std::string& path, std::string* error);
  static std::optional<InputScript> parse(std::string_view text, const std::string& fileName,
                                          std::string* error);

  // Feeds the events of `frame`, after the releases that taps and key presses of the
  // frame before left for it. Frames must come in increasing order. A click looks its
  // object up now, so it finds what the scene shows at that frame. Permission answers,
  // cameras, ad events and, while the on-screen keyboard is up, text and the enter and
  // escape keys go to the services' script interface.
  void apply(int64_t frame, engine::Engine& engine);

  // In frame order; events of one frame in file order.
  const std::vector<ScriptEvent>& events() const { return m_events; }

 private:
  struct Release {
    bool pointer = false;
    engine::Vec2 position;
    engine::Key key = engine::Key::Back;
    std::string padButton;  // a tapped pad button, by its script name
  };

  std::vector<ScriptEvent> m_events;
  size_t m_next = 0;
  std::vector<Release> m_releases;  // due at the next apply
  engine::GamepadState m_pad;
  bool m_padScripted = false;
};

}  // namespace peekshot::app
