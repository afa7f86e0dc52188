#include "engine/render/renderer.h"

#include "engine/core/engine.h"
#include "engine/render/drawable.h"
#include "engine/render/render_backend.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/texture.h"
#include "engine/ui/event_system.h"

namespace peekshot::engine {

Renderer::Renderer(Engine& engine, RenderBackend& backend)
    : m_engine(engine), m_backend(backend), m_white(std::make_shared<Texture>(1, 1)) {
  m_white->fill(Color::white());
  m_white->apply();
  m_white->setFilter(FilterMode::Point);
}

Renderer::~Renderer() = default;

void Renderer::render() {
  m_backend.beginFrame(clearColor);
  std::vector<DrawItem> items = collectDrawables(m_engine);
  RenderContext ctx(m_engine, m_backend, *m_white);
  std::vector<const SpriteMask*> masks;
  for (const DrawItem& item : items)
    if (auto* m = dynamic_cast<const SpriteMask*>(item.component)) masks.push_back(m);
  ctx.setMasks(std::move(masks));
  for (const DrawItem& item : items) item.drawable->draw(ctx);

  // Whatever was drawn beyond the viewport is covered by the letterbox bars again.
  Engine::Screen s = m_engine.screen();
  float bw = static_cast<float>(m_backend.width()), bh = static_cast<float>(m_backend.height());
  float ox = static_cast<float>((m_backend.width() - s.width) / 2);
  float oy = static_cast<float>((m_backend.height() - s.height) / 2);
  if (ox > 0) {
    m_backend.fillRect({0, 0, ox, bh}, clearColor);
    m_backend.fillRect({ox + s.width, 0, bw - ox - s.width, bh}, clearColor);
  }
  if (oy > 0) {
    m_backend.fillRect({0, 0, bw, oy}, clearColor);
    m_backend.fillRect({0, oy + s.height, bw, bh - oy - s.height}, clearColor);
  }
}

void Renderer::drawFocusMark() {
  // Over everything (what it marks is what a tap would reach), but not under a card
  // that holds the game.
  if (m_engine.held()) return;
  RenderContext ctx(m_engine, m_backend, *m_white);
  m_engine.ui().focus().draw(ctx);
}

void Renderer::present() {
  m_backend.present();
}

bool Renderer::readPixels(IntRect rect, std::vector<uint8_t>& rgba) {
  // The viewport sits centred in the output.
  Engine::Screen s = m_engine.screen();
  int ox = (m_backend.width() - s.width) / 2, oy = (m_backend.height() - s.height) / 2;
  return m_backend.readPixels({rect.x + ox, rect.y + oy, rect.w, rect.h}, rgba);
}

}  // namespace peekshot::engine
