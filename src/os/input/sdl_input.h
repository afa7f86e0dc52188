#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/vec.h"

namespace peekshot::engine {
class Input;
}  // namespace peekshot::engine

namespace peekshot::os {

// Turns the window's SDL events into Input calls: mouse, touch, keys, typed and pasted
// text, and game controllers (opened and closed as they are plugged in and out). Window
// positions become screen pixels of the game's viewport with the origin bottom-left.
class SdlInputFeeder {
 public:
  // Where the game's picture sits in the window. Mouse events come in window points and
  // touches as fractions of the window; both are mapped into the viewport's pixels.
  struct Geometry {
    int windowWidth = 640;  // points, as mouse events count them
    int windowHeight = 960;
    int drawableWidth = 640;  // pixels, as the renderer counts them
    int drawableHeight = 960;
    engine::IntRect viewport{0, 0, 640, 960};  // drawable pixels, top-left origin
  };

  // The controller mappings file, relative to the assets folder.
  static constexpr const char* kMappingsAsset = "input/gamecontrollerdb.txt";

  // Starts SDL's game controller subsystem (counted, so the window's own init is not
  // disturbed) and opens the controllers already plugged in; with `startPads` false that
  // waits for startPads() (a window starts them after its first frame, which they would
  // hold up by a few milliseconds).
  explicit SdlInputFeeder(engine::Input& input, bool startPads = true);
  ~SdlInputFeeder();
  SdlInputFeeder(const SdlInputFeeder&) = delete;
  SdlInputFeeder& operator=(const SdlInputFeeder&) = delete;

  // Adds controller mappings from a file in SDL's mapping format. Returns how many were
  // added; a missing file adds none and is not an error. -1 (and a reason in `error`) when
  // the file exists but cannot be read.
  int loadMappings(const std::string& path, std::string* error = nullptr);
  // Starts the controllers once (see the constructor); later calls do nothing.
  void startPads();

  void setGeometry(const Geometry& geometry) { m_geometry = geometry; }
  const Geometry& geometry() const { return m_geometry; }

  // Feeds one event (a pointer to an SDL_Event). Events that are not input are ignored;
  // losing the window's focus releases everything held.
  void handleEvent(const void* sdlEvent);
  // Reads the sticks and buttons of every open controller and hands their merged state to
  // Input. Call once per frame after the events.
  void pollGamepads();

  int openControllerCount() const { return static_cast<int>(m_controllers.size()); }

  // Window points to viewport pixels (origin bottom-left).
  engine::Vec2 windowToScreen(float x, float y) const;
  // A touch position (fractions of the window) to viewport pixels.
  engine::Vec2 touchToScreen(float x, float y) const;

 private:
  void openController(int deviceIndex);
  void closeController(int32_t instanceId);

  engine::Input& m_input;
  Geometry m_geometry;
  bool m_padsStarted = false;
  bool m_subsystem = false;
  std::map<int32_t, void*> m_controllers;  // joystick instance id -> SDL_GameController*
};

}  // namespace peekshot::os
