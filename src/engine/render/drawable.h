#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/vec.h"

namespace peekshot::engine {

class Component;
class Engine;
class Object;
class RenderBackend;
class Scene;
class SpriteMask;
class Texture;
struct Sprite;

class RenderContext;

// A component that draws. The renderer asks every enabled one on an active object, in
// hierarchy order, stable-sorted by sorting order; anything under a Canvas takes the
// canvas's order instead of its own.
class Drawable {
 public:
  virtual ~Drawable() = default;
  virtual int sortingOrder() const { return 0; }
  // Called once per rendered frame, between the backend's beginFrame and present.
  virtual void draw(RenderContext& ctx) = 0;
};

// One drawable of the frame in draw order.
struct DrawItem {
  Component* component = nullptr;
  Drawable* drawable = nullptr;
  int order = 0;  // the sorting order it is drawn with (its canvas's, under a canvas)
  bool underCanvas = false;
};

// Every enabled drawable on an active object of the loaded scenes (load order, the
// objects kept alive across loads last), depth-first so that children follow their
// parent, then stable-sorted by order: the list the renderer draws front to back and the
// UI raycast walks backwards. Canvases met on the way are fitted to the screen.
std::vector<DrawItem> collectDrawables(Engine& engine);

// What a drawable draws with: the backend, the world-to-pixel mapping and helpers that
// turn a texture region and an object's world matrix into a backend quad.
class RenderContext {
 public:
  RenderContext(Engine& engine, RenderBackend& backend, Texture& white);

  Engine& engine() const { return m_engine; }
  RenderBackend& backend() const { return m_backend; }
  float pixelsPerUnit() const { return m_ppu; }
  // World units to backend pixels (origin top-left; the viewport is centred in the
  // output, so letterbox bars offset it).
  const Affine2& worldToPixels() const { return m_worldToPixels; }

  // Draws `region` of `texture` (texture pixels, y from the bottom) onto the rectangle
  // `local` (units in the space of `world`). A negative width or height mirrors.
  void drawRegion(Texture& texture, IntRect region, Rect local, const Affine2& world,
                  Color tint) const;
  // The sprite at its pivot, region / pixels-per-unit units large.
  void drawSprite(const Sprite& sprite, const Affine2& world, Color tint) const;
  // The sprite stretched over `local`.
  void drawSpriteInRect(const Sprite& sprite, Rect local, const Affine2& world, Color tint) const;
  // A solid rectangle (rotates and scales with `world`, unlike the backend's fillRect).
  void fillRect(Rect local, const Affine2& world, Color color) const;

  // The masks of the frame; a masked sprite uses the first one of its own scene.
  void setMasks(std::vector<const SpriteMask*> masks) { m_masks = std::move(masks); }
  const SpriteMask* maskFor(const Scene* scene) const;

 private:
  Engine& m_engine;
  RenderBackend& m_backend;
  Texture& m_white;
  float m_ppu;
  Affine2 m_worldToPixels;
  std::vector<const SpriteMask*> m_masks;
};

// The local rectangle of a sprite placed at its pivot, in units.
Rect spriteLocalRect(const Sprite& sprite);

}  // namespace peekshot::engine
