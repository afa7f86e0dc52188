#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/render/drawable.h"
#include "engine/render/render_backend.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/texture.h"
#include "engine/ui/event_system.h"

namespace peekshot::engine {

Renderer::Renderer(Engine& engine, RenderBackend& backend)
    : m_engine(engine),
      m_backend(backend),
      m_record(backend),
      m_white(std::make_shared<Texture>(1, 1)) {
  m_white->fill(Color::white());
  m_white->apply();
  m_white->setFilter(FilterMode::Point);
}

Renderer::~Renderer() = default;

void Renderer::render() {
  // Drawn into the record first: the backend gets the frame only when it differs.
  RenderBackend& out = m_record;
  out.beginFrame(clearColor);
  std::vector<DrawItem> items = collectDrawables(m_engine);
  RenderContext ctx(m_engine, out, *m_white);
  std::vector<const SpriteMask*> masks;
  for (const DrawItem& item : items)
    if (auto* m = dynamic_cast<const SpriteMask*>(item.component)) masks.push_back(m);
  ctx.setMasks(std::move(masks));
  // The world is seen through the design area: on a screen taller than it, the bands above
  // and below (where actors come in from and leave to) are cleared again before the
  // interface, which spans the whole screen, is drawn.
  bool worldClipped = false;
  for (const DrawItem& item : items) {
    if (item.underCanvas && !worldClipped) {
      clearBeyondDesignArea(out);
      worldClipped = true;
    }
    item.drawable->draw(ctx);
  }
  if (!worldClipped) clearBeyondDesignArea(out);

  // Whatever was drawn beyond the viewport is covered by the letterbox bars again.
  Engine::Screen s = m_engine.screen();
  float bw = static_cast<float>(m_backend.width()), bh = static_cast<float>(m_backend.height());
  float ox = static_cast<float>((m_backend.width() - s.width) / 2);
  float oy = static_cast<float>((m_backend.height() - s.height) / 2);
  if (ox > 0) {
    out.fillRect({0, 0, ox, bh}, clearColor);
    out.fillRect({ox + s.width, 0, bw - ox - s.width, bh}, clearColor);
  }
  if (oy > 0) {
    out.fillRect({0, 0, bw, oy}, clearColor);
    out.fillRect({0, oy + s.height, bw, bh - oy - s.height}, clearColor);
  }
  // Drawn now if it changed, while every texture of the frame is alive for certain.
  m_record.endFrame();
}

void Renderer::clearBeyondDesignArea(RenderBackend& out) {
  Engine::Screen s = m_engine.screen();
  // Whole pixels only, so that no row of the design area is touched.
  float band =
      std::floor((static_cast<float>(s.height) - kDesignHeight * m_engine.pixelsPerUnit()) / 2);
  if (band < 1) return;
  float ox = static_cast<float>((m_backend.width() - s.width) / 2);
  float oy = static_cast<float>((m_backend.height() - s.height) / 2);
  float w = static_cast<float>(s.width), h = static_cast<float>(s.height);
  out.fillRect({ox, oy, w, band}, clearColor);
  out.fillRect({ox, oy + h - band, w, band}, clearColor);
}

void Renderer::drawFocusMark() {
  // Over everything (what it marks is what a tap would reach), but not under a card
  // that holds the game.
  if (m_engine.held()) return;
  // An overlay of the record, like any other: over a kept frame it is compared with the
  // last one, and the picture under the place it leaves is drawn again.
  RenderContext ctx(m_engine, m_record, *m_white);
  m_engine.ui().focus().draw(ctx);
}

void Renderer::finish() {
  m_record.flush();
}

void Renderer::present() {
  m_record.present();
}

bool Renderer::readPixels(IntRect rect, std::vector<uint8_t>& rgba) {
  // The viewport sits centred in the output.
  Engine::Screen s = m_engine.screen();
  int ox = (m_backend.width() - s.width) / 2, oy = (m_backend.height() - s.height) / 2;
  return m_record.readPixels({rect.x + ox, rect.y + oy, rect.w, rect.h}, rgba);
}

std::optional<Bitmap> Renderer::readScreen(IntRect rect) {
  if (rect.w <= 0 || rect.h <= 0) return std::nullopt;
  Engine::Screen s = m_engine.screen();
  int x0 = std::max(0, rect.x), y0 = std::max(0, rect.y);
  int x1 = std::min(s.width, rect.x + rect.w), y1 = std::min(s.height, rect.y + rect.h);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  const int w = x1 - x0, h = y1 - y0;
  std::vector<uint8_t> read;
  // The backend counts rows from the top: the block's top row is screen row y1 - 1.
  if (!readPixels({x0, s.height - y1, w, h}, read) || read.size() != static_cast<size_t>(w) * h * 4)
    return std::nullopt;
  if (w == rect.w && h == rect.h) return Bitmap{w, h, std::move(read)};
  Bitmap out{rect.w, rect.h, std::vector<uint8_t>(static_cast<size_t>(rect.w) * rect.h * 4, 0)};
  const int top = rect.y + rect.h - y1, left = x0 - rect.x;
  for (int j = 0; j < h; ++j)
    std::memcpy(&out.rgba[(static_cast<size_t>(top + j) * rect.w + left) * 4],
                &read[static_cast<size_t>(j) * w * 4], static_cast<size_t>(w) * 4);
  return out;
}

std::optional<Bitmap> Renderer::readScreen() {
  Engine::Screen s = m_engine.screen();
  return readScreen({0, 0, s.width, s.height});
}

}  // namespace peekshot::engine
