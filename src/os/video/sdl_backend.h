#pragma once

#include <memory>
#include <string>

#include "engine/render/render_backend.h"

namespace peekshot::os {

// The backend of a real window. The picture fills a viewport inside the window (the
// portrait frame, letterboxed); width(), height(), draws and reads are all relative to it.
// beginFrame paints the bars outside the viewport black and the viewport the clear colour.
class WindowRenderBackend : public engine::RenderBackend {
 public:
  // Called by the app at start and whenever the window's drawable size changes, with the
  // viewport in window pixels. Takes effect at once.
  virtual void setViewport(int x, int y, int w, int h) = 0;
  // The window's picture was uncovered, resized or otherwise lost: the next frame is drawn
  // and presented in full even when it is the same as the last.
  virtual void loseFrame() = 0;
};

// Draws into an off-screen surface of this size. Needs no window and no video subsystem,
// so headless runs and tests use it. Null (with a reason) for a non-positive size.
std::unique_ptr<engine::RenderBackend> createSoftwareBackend(int width, int height,
                                                             std::string* error = nullptr);

// Draws into `sdlWindow` (an SDL_Window*), with a hardware renderer without vsync unless
// `software` is set or none can be had, then with the software renderer. The viewport
// starts as the whole window. The backend must be destroyed before the window.
std::unique_ptr<WindowRenderBackend> createWindowBackend(void* sdlWindow, bool software,
                                                         std::string* error = nullptr);

// Whether a window should skip the hardware renderer: true when the user did not name a
// render driver (SDL_RENDER_DRIVER) and the machine has no graphics device node (Linux:
// /dev/dri or NVIDIA's). Without one, every OpenGL driver is a CPU rasteriser that
// compiles shaders at start, spawns a thread per core and maps tens of megabytes of
// compiler, and draws this game's 2D frame no faster than SDL's own software renderer.
// When it says so, it also keeps SDL from putting a GL texture behind the window surface.
bool preferSoftwareWindowRendering();

}  // namespace peekshot::os
