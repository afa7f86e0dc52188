#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/vec.h"
#include "engine/render/bitmap.h"
#include "engine/render/frame_record.h"

namespace peekshot::engine {

class Engine;
class RenderBackend;
class Texture;

// The engine's draw pass: collects every visible drawable component (sprites, UI
// graphics), orders them and draws them through the backend.
class Renderer {
 public:
  Renderer(Engine& engine, RenderBackend& backend);
  ~Renderer();

  // Draws the frame, unless it is exactly the last one and the backend still shows that.
  void render();
  // The interface's focus mark, over the finished frame. The runner draws it after the
  // frame's captures have been read, so no photo or screenshot to the gallery holds it.
  void drawFocusMark();
  // Carries out what render drew, so that the present only shows it.
  void finish();
  // Presents what render drew; nothing after a frame it did not need to draw.
  void present();
  // Whether the last frame was presented (it differed from the one before, or the backend
  // had lost it): false while nothing on the screen moves or changes.
  bool lastFrameDrawn() const { return m_record.presented(); }
  // For overlays drawn over the finished frame, before present.
  RenderBackend& backend() { return m_record; }
  // Reads a block of the finished frame: screen pixels with the origin at the top-left
  // of the viewport, RGBA, top row first.
  bool readPixels(IntRect rect, std::vector<uint8_t>& rgba);
  // The one read-back of the finished frame as a picture: `rect` counts x from the left and
  // y from the bottom (as the game places things), the picture runs top row first (as every
  // picture does), so the rows come back in place and only the rectangle turns over. The part
  // of `rect` off the screen is transparent black; nothing when none of it is on the screen or
  // the frame cannot be read.
  std::optional<Bitmap> readScreen(IntRect rect);
  // The whole frame.
  std::optional<Bitmap> readScreen();
  Color clearColor{0, 0, 0, 1};
  // The design area's height in units; its width, 640, is the screen's.
  static constexpr float kDesignHeight = 960.f;

 private:
  void clearBeyondDesignArea(RenderBackend& out);
  Engine& m_engine;
  RenderBackend& m_backend;
  FrameRecord m_record;              // the frame's draws, drawn into the backend when they changed
  std::shared_ptr<Texture> m_white;  // 1 x 1, for solid rectangles
};

}  // namespace peekshot::engine
