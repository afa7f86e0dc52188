#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/vec.h"

namespace peekshot::engine {

class InputActions;

enum class Key : int {
  Back,  // Escape on the desktop, the back key on a phone
  Enter,
  Space,
  Left,
  Right,
  Up,
  Down,
  W,
  A,
  S,
  D,
  Backspace,
  Delete,
  Home,
  End,
  Tab,
  F11,
  P,
  Pause,
  Count
};

struct Touch {
  int64_t id = 0;
  Vec2 position;  // screen pixels, origin bottom-left
};

// The merged state of every gamepad (and of the keyboard standing in for one).
struct GamepadState {
  Vec2 leftStick;  // x right, y up, each -1..1
  bool buttonWest = false;
  bool buttonSouth = false;
  bool buttonEast = false;
  bool buttonNorth = false;
  bool connected = false;
};

// The frame's input. Backends (the window's event pump, scripted input) feed events
// between frames; game and UI code read the state. Positions are screen pixels with the
// origin at the bottom-left of the viewport.
class Input {
 public:
  Input();
  ~Input();

  // --- read by game code ---
  // The primary pointer: the first touch if there is one, else the left mouse button.
  bool pointerWentDown() const { return m_pointerDown; }
  bool pointerHeld() const { return m_pointerHeld; }
  bool pointerWentUp() const { return m_pointerUp; }
  Vec2 pointerPosition() const { return m_pointerPos; }
  bool mouseHeld() const { return m_mouseHeld; }
  Vec2 mousePosition() const { return m_mousePos; }
  const std::vector<Touch>& touches() const { return m_touches; }
  bool keyWentDown(Key k) const { return m_keyDown[static_cast<int>(k)]; }
  bool keyHeld(Key k) const { return m_keyHeld[static_cast<int>(k)]; }
  // Text typed this frame (UTF-8), and text pasted this frame.
  const std::string& typedText() const { return m_text; }
  const std::string& pastedText() const { return m_paste; }
  // Ctrl+A (select all) was pressed this frame.
  bool selectAllPressed() const { return m_selectAll; }
  // Paths of the files dropped onto the window this frame, in dropping order. They are
  // outside data: the file may be anything, of any size, or gone by the time it is read.
  const std::vector<std::string>& droppedFiles() const { return m_dropped; }
  // Pads and the keyboard's stand-in (arrows/WASD for the left stick, Space for west).
  const GamepadState& gamepad() const { return m_gamepadMerged; }
  InputActions& actions() { return *m_actions; }

  // --- fed by backends and scripts ---
  // Forgets last frame's went-down/went-up flags and typed text. Held state stays.
  void beginFrame();
  void mouseMove(Vec2 pos);
  void mouseButton(bool down, Vec2 pos);
  void touchDown(int64_t id, Vec2 pos);
  void touchMove(int64_t id, Vec2 pos);
  void touchUp(int64_t id);
  void key(Key k, bool down);
  void text(const std::string& utf8);
  void paste(const std::string& utf8);
  void selectAll() { m_selectAll = true; }
  // Takes the frame's keyboard away from the game (an on-screen keyboard over it has it):
  // typed and pasted text and key presses are dropped and held keys released.
  void takeKeyboard();
  void dropFile(const std::string& path);
  void setGamepad(const GamepadState& pad);  // from real controllers
  // Drops every held pointer, key and stick (on focus loss).
  void releaseAll();
  // Works out the primary pointer and the merged pad, then lets the action maps fire
  // their performed/cancelled callbacks. Called once per frame after feeding.
  void endFeed();

 private:
  void updatePrimary();
  bool m_pointerDown = false, m_pointerHeld = false, m_pointerUp = false;
  Vec2 m_pointerPos;
  bool m_pointerFromTouch = false;
  int64_t m_primaryTouch = -1;
  bool m_mouseHeld = false, m_mouseDownEdge = false, m_mouseUpEdge = false;
  Vec2 m_mousePos;
  std::vector<Touch> m_touches;
  bool m_touchEnded = false;
  std::array<bool, static_cast<int>(Key::Count)> m_keyDown{};
  std::array<bool, static_cast<int>(Key::Count)> m_keyHeld{};
  std::string m_text;
  std::string m_paste;
  bool m_selectAll = false;
  std::vector<std::string> m_dropped;
  GamepadState m_gamepadDevice;
  GamepadState m_gamepadMerged;
  Vec2 m_keyDirection{0, 0};  // the direction the keys last gave the stick
  std::unique_ptr<InputActions> m_actions;
};

}  // namespace peekshot::engine
