#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/vec.h"

namespace peekshot::engine {

class InputActions;
class Controls;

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
  Shift,  // either shift key, held with Tab to go backwards
  // The other letters, for controls the player sets.
  B,
  C,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  Q,
  R,
  T,
  U,
  V,
  X,
  Y,
  Z,
  Count
};

// The pad's buttons, as the focus navigation and the shell read them.
enum class PadButton : int {
  South,
  East,
  West,
  North,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
  Start,
  Back,
  // The left stick pushed past half way along one axis, read as a button.
  StickUp,
  StickDown,
  StickLeft,
  StickRight,
  Count
};

// What the player used last: the hints and the focus mark follow it.
enum class InputDevice { Pointer, Keyboard, Gamepad };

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
  bool dpadUp = false;
  bool dpadDown = false;
  bool dpadLeft = false;
  bool dpadRight = false;
  bool buttonStart = false;
  bool buttonBack = false;
  bool connected = false;

  bool pressed(PadButton b) const;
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
  // Back also goes down with the pad's back button and the key and pad button set for
  // Back (Esc and east by default), Pause with those set for Pause (P and start), F11
  // with the one set for fullscreen; a key taken by consumeKey reads as up for the rest
  // of the frame.
  bool keyWentDown(Key k) const;
  // A pad button that went down since the last frame (real pads and scripted ones).
  bool padWentDown(PadButton b) const;
  // Whoever answered a key press (a panel that closed on Back) takes it, so nothing
  // behind sees it in the same frame.
  void consumeKey(Key k) { m_consumed[static_cast<int>(k)] = true; }
  InputDevice lastDevice() const { return m_lastDevice; }
  // The pointer was used this frame (pressed, or the mouse moved).
  bool pointerUsed() const { return m_pointerUsed; }
  bool keyHeld(Key k) const { return m_keyHeld[static_cast<int>(k)]; }
  // Text typed this frame (UTF-8), and text pasted this frame.
  const std::string& typedText() const { return m_text; }
  const std::string& pastedText() const { return m_paste; }
  // What an input method is composing and has not committed yet (UTF-8; empty when
  // nothing is): shown in the field being edited, not part of its text.
  const std::string& composition() const { return m_composition; }
  // Ctrl+A (select all) was pressed this frame.
  bool selectAllPressed() const { return m_selectAll; }
  // Paths of the files dropped onto the window this frame, in dropping order. They are
  // outside data: the file may be anything, of any size, or gone by the time it is read.
  const std::vector<std::string>& droppedFiles() const { return m_dropped; }
  // Pads and the keyboard's stand-in (arrows/WASD for the left stick, Space for west).
  const GamepadState& gamepad() const { return m_gamepadMerged; }
  InputActions& actions() { return *m_actions; }
  // The keys and pad buttons the player has set for the game's actions: the stand-in
  // stick, Shoot, and the Back, Pause and F11 presses read them.
  Controls& controls() { return *m_controls; }
  const Controls& controls() const { return *m_controls; }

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
  // The input method's composition changed (empty: it ended, committed or dropped).
  void compose(const std::string& utf8) { m_composition = utf8; }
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
  std::array<bool, static_cast<int>(Key::Count)> m_consumed{};
  bool m_keyboardTaken = false;
  bool m_pointerUsed = false;
  InputDevice m_lastDevice = InputDevice::Pointer;
  GamepadState m_padBefore;  // the pads as the last frame left them
  std::string m_text;
  std::string m_paste;
  std::string m_composition;
  bool m_selectAll = false;
  std::vector<std::string> m_dropped;
  GamepadState m_gamepadDevice;
  GamepadState m_gamepadMerged;
  Vec2 m_keyDirection{0, 0};  // the direction the keys last gave the stick
  std::unique_ptr<InputActions> m_actions;
  std::unique_ptr<Controls> m_controls;
};

}  // namespace peekshot::engine
