#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/vec.h"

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

  void render();
  // The interface's focus mark, over the finished frame. The runner draws it after the
  // frame's captures have been read, so no photo or screenshot to the gallery holds it.
  void drawFocusMark();
  void present();
  RenderBackend& backend() { return m_backend; }
  // Reads a block of the finished frame: screen pixels with the origin at the top-left
  // of the viewport, RGBA, top row first.
  bool readPixels(IntRect rect, std::vector<uint8_t>& rgba);
  Color clearColor{0, 0, 0, 1};

 private:
  Engine& m_engine;
  RenderBackend& m_backend;
  std::shared_ptr<Texture> m_white;  // 1 x 1, for solid rectangles
};

}  // namespace peekshot::engine
