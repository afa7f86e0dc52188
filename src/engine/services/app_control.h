#pragma once

namespace peekshot::engine {

// What the app around the engine offers: quitting, the window, its cursor. The null form ignores
// both, which is right for tests and headless runs that end by frame count.
class AppControl {
 public:
  virtual ~AppControl() = default;
  // The game asked to quit; the run ends after this frame.
  virtual void quit() {}
  // F11, Alt+Enter or a settings switch; a window-less run ignores it.
  virtual void toggleFullscreen() {}
  virtual bool isFullscreen() const { return false; }
  // The mouse cursor over the window (hidden while keys or a pad play a stage).
  virtual void setPointerVisible(bool) {}
};

}  // namespace peekshot::engine
