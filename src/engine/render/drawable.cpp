/*
 * Builds the sorted list of what to draw, and turns local rectangles with a world matrix into
 * backend calls in output pixels. Sprites go through drawRegion and end as textured quads; solid
 * rectangles use the backend's own fill unless they are turned. The context holds references and
 * mask pointers without owning them, so these must outlive its use.
 */
#include "engine/render/drawable.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/render_backend.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_mask.h"
#include "engine/ui/canvas.h"

namespace peekshot::engine {

namespace {

// An inactive or dying object hides its whole subtree, while a disabled component skips only
// itself. The canvas is looked up before the components, so drawables on the canvas's own object
// take its order too. The order is passed by value: a nested canvas overrides it for its own
// subtree and leaves siblings alone.
void walk(Object& o, int canvasOrder, bool underCanvas, std::vector<DrawItem>& out) {
  if (!o.activeSelf() || o.pendingDestroy()) return;
  if (Canvas* canvas = o.get<Canvas>(); canvas && canvas->enabled()) {
    canvas->fitToScreen();
    canvasOrder = canvas->sortingOrder;
    underCanvas = true;
  }
  for (auto& c : o.components()) {
    if (!c->enabled()) continue;
    if (auto* d = dynamic_cast<Drawable*>(c.get()))
      out.push_back({c.get(), d, underCanvas ? canvasOrder : d->sortingOrder(), underCanvas});
  }
  for (Object* child : o.children()) walk(*child, canvasOrder, underCanvas, out);
}

}  // namespace

std::vector<DrawItem> collectDrawables(Engine& engine) {
  std::vector<Scene*> scenes = engine.scenes().loaded();
  scenes.push_back(&engine.scenes().persistent());
  std::vector<DrawItem> out;
  // Only roots start a walk, since children are reached through their parents. Scanning the
  // objects once per scene keeps the scenes in load order.
  for (Scene* scene : scenes)
    for (auto& o : engine.objects())
      if (!o->parent() && o->scene() == scene) walk(*o, 0, false, out);
  // Stability matters: items of equal order keep their hierarchy order, so a child still draws
  // over its parent.
  std::stable_sort(out.begin(), out.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
  return out;
}

// The world origin lands in the middle of the viewport. With 100 pixels per unit and an 800 by 600
// viewport filling the output, (1, 1) maps to (500, 200).
RenderContext::RenderContext(Engine& engine, RenderBackend& backend, Texture& white)
    : m_engine(engine), m_backend(backend), m_white(white), m_ppu(engine.pixelsPerUnit()) {
  Engine::Screen s = engine.screen();
  // Whole pixels, as Renderer::readPixels counts them.
  float ox = static_cast<float>((backend.width() - s.width) / 2);
  float oy = static_cast<float>((backend.height() - s.height) / 2);
  // y flips: the backend counts rows from the top.
  m_worldToPixels = {m_ppu, 0, 0, -m_ppu, s.width * 0.5f + ox, s.height * 0.5f + oy};
}

void RenderContext::drawRegion(Texture& texture, IntRect region, Rect local, const Affine2& world,
                               Color tint) const {
  if (region.empty() || tint.a <= 0 || local.w == 0 || local.h == 0) return;
  Affine2 m = m_worldToPixels * world;
  QuadDraw q;
  q.texture = &texture;
  // Regions count y from the bottom, the source rectangle from the top: in a texture 64 high, a
  // region at y 0 with height 16 starts at row 48.
  q.src = {region.x, texture.height() - region.y - region.h, region.w, region.h};
  float x0 = local.x, x1 = local.x + local.w, y0 = local.y, y1 = local.y + local.h;
  q.topLeft = m.apply({x0, y1});
  q.topRight = m.apply({x1, y1});
  q.bottomLeft = m.apply({x0, y0});
  q.tint = tint;
  // Blending is skipped only when neither the texture nor the tint can let anything show through.
  q.blend = !(texture.opaque() && tint.a >= 1);
  m_backend.draw(q);
}

// A 2 by 1 sprite with its pivot at (0.5, 0) spans x from -1 to 1 and y from 0 to 1.
Rect spriteLocalRect(const Sprite& sprite) {
  Vec2 size = sprite.size();
  return {-sprite.pivot.x * size.x, -sprite.pivot.y * size.y, size.x, size.y};
}

void RenderContext::drawSprite(const Sprite& sprite, const Affine2& world, Color tint) const {
  drawSpriteInRect(sprite, spriteLocalRect(sprite), world, tint);
}

void RenderContext::drawSpriteInRect(const Sprite& sprite, Rect local, const Affine2& world,
                                     Color tint) const {
  if (!sprite.texture || sprite.pixelsPerUnit <= 0) return;
  drawRegion(*sprite.texture, sprite.region, local, world, tint);
}

void RenderContext::fillRect(Rect local, const Affine2& world, Color color) const {
  if (color.a <= 0 || local.w == 0 || local.h == 0) return;
  Affine2 m = m_worldToPixels * world;
  if (m.b != 0 || m.c != 0) {
    // Turned: only a textured quad can draw it.
    drawRegion(m_white, {0, 0, 1, 1}, local, world, color);
    return;
  }
  // Axis-aligned (flips included): the backend's rectangle fill, several times cheaper per
  // pixel than a stretched, tinted texel, and without blending when the colour is opaque.
  Vec2 a = m.apply({local.x, local.y}), b = m.apply({local.x + local.w, local.y + local.h});
  // Whole pixels as SDL takes a textured quad's: the corner and the size each truncated,
  // so that the fill covers the same pixels the quad did.
  auto whole = [](float v) { return std::trunc(std::clamp(v, -1e9f, 1e9f)); };
  // The size is truncated on its own, not taken from truncated edges: 10.7 to 13.2 starts at 10
  // and is 2 wide, not 3.
  float w = whole(std::abs(b.x - a.x)), h = whole(std::abs(b.y - a.y));
  if (w < 1 || h < 1) return;
  m_backend.fillRect({whole(std::min(a.x, b.x)), whole(std::min(a.y, b.y)), w, h}, color);
}

// The first usable mask in list order wins; masks without a sprite or texture are passed over, and
// null means the scene has none.
const SpriteMask* RenderContext::maskFor(const Scene* scene) const {
  for (const SpriteMask* m : m_masks)
    if (m->object().scene() == scene && m->sprite && m->sprite->texture) return m;
  return nullptr;
}

}  // namespace peekshot::engine
