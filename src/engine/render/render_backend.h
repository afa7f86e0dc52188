#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/vec.h"
#include "engine/render/texture.h"

namespace peekshot::engine {

// One textured quad: the texture region `src` (texture pixels, top-down rows) drawn onto
// the parallelogram given by three screen corners (pixels, origin top-left):
// top-left, top-right and bottom-left of the picture.
struct QuadDraw {
  Texture* texture = nullptr;
  IntRect src;
  Vec2 topLeft, topRight, bottomLeft;
  Color tint = Color::white();
  // Off for a picture known to be opaque: it is then copied over what is below instead of
  // blended, which the software renderer does several times faster.
  bool blend = true;
};

// The drawing device: a window's renderer, or an off-screen software surface. The frame's
// draws come between beginFrame and present; readPixels reads what has been drawn so far.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Size of the output in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // Clears the whole output (the letterbox bars included) to `clear`.
  virtual void beginFrame(Color clear) = 0;
  // Uploads the texture's pending rectangle if it has one, then draws.
  virtual void draw(const QuadDraw& quad) = 0;
  // A filled rectangle in screen pixels (origin top-left), for debug overlays and bars.
  virtual void fillRect(Rect rect, Color color) = 0;
  // Reads a rectangle of the frame drawn so far (origin top-left) as RGBA, top row first.
  virtual bool readPixels(IntRect rect, std::vector<uint8_t>& rgba) = 0;
  virtual void present() = 0;
  // Carries out every draw sent so far, so that the present that follows only shows the
  // frame (a backend may hold its draws back until the present).
  virtual void flush() {}
  // Whether the output still holds, shows and reads back the last frame presented, so a
  // frame that draws exactly the same needs neither drawing nor presenting. A window's
  // software surface does until the window is exposed or resized; a GPU's back buffer
  // does not.
  virtual bool keepsFrame() const { return false; }
  // Whether a kept picture can be redrawn in parts: each beginArea fills one area of it
  // (output pixels, origin top-left) with the clear colour, unless the draws that follow
  // are known to cover it, and clips the draws after it to that area, until the next
  // beginArea or endAreas. The present that follows shows only the areas and whatever was
  // drawn after endAreas.
  virtual bool drawsAreas() const { return false; }
  virtual void beginArea(IntRect area, Color clear, bool covered) {
    (void)area;
    (void)clear;
    (void)covered;
  }
  virtual void endAreas() {}
  // The next draw or fill may leave out the output pixels outside `visible`: draws after it
  // paint over them for certain. A backend is free to draw them all the same.
  virtual void limitNextDraw(IntRect visible) { (void)visible; }
};

}  // namespace peekshot::engine
