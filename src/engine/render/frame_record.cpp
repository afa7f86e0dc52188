#include "engine/render/frame_record.h"

#include <utility>

namespace peekshot::engine {

namespace {

bool sameColor(const Color& a, const Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool sameVec(const Vec2& a, const Vec2& b) {
  return a.x == b.x && a.y == b.y;
}

}  // namespace

bool FrameRecord::Command::operator==(const Command& o) const {
  if (fill != o.fill) return false;
  if (fill)
    return rect.x == o.rect.x && rect.y == o.rect.y && rect.w == o.rect.w && rect.h == o.rect.h &&
           sameColor(color, o.color);
  const QuadDraw& a = quad;
  const QuadDraw& b = o.quad;
  return a.texture == b.texture && textureSerial == o.textureSerial &&
         textureVersion == o.textureVersion && filter == o.filter && a.src.x == b.src.x &&
         a.src.y == b.src.y && a.src.w == b.src.w && a.src.h == b.src.h &&
         sameVec(a.topLeft, b.topLeft) && sameVec(a.topRight, b.topRight) &&
         sameVec(a.bottomLeft, b.bottomLeft) && sameColor(a.tint, b.tint) && a.blend == b.blend;
}

bool FrameRecord::Frame::operator==(const Frame& o) const {
  return sameColor(clear, o.clear) && width == o.width && height == o.height &&
         commands == o.commands;
}

void FrameRecord::add(std::vector<Command>& list, const QuadDraw& quad) {
  Command c;
  c.quad = quad;
  c.textureSerial = quad.texture->serial();
  c.textureVersion = quad.texture->version();
  c.filter = static_cast<int>(quad.texture->filter());
  list.push_back(c);
}

void FrameRecord::send(const Command& c) {
  if (c.fill)
    m_target.fillRect(c.rect, c.color);
  else
    m_target.draw(c.quad);
}

void FrameRecord::beginFrame(Color clear) {
  m_phase = Phase::Scene;
  m_frame.commands.clear();
  m_frame.clear = clear;
  m_frame.width = m_target.width();
  m_frame.height = m_target.height();
  m_overlay.clear();
  m_fresh = false;
}

void FrameRecord::draw(const QuadDraw& quad) {
  if (!quad.texture) return;
  if (m_phase == Phase::Scene) return add(m_frame.commands, quad);
  add(m_overlay, quad);
  if (m_fresh) send(m_overlay.back());
}

void FrameRecord::fillRect(Rect rect, Color color) {
  Command c;
  c.fill = true;
  c.rect = rect;
  c.color = color;
  if (m_phase == Phase::Scene) return m_frame.commands.push_back(c);
  m_overlay.push_back(c);
  if (m_fresh) send(c);
}

void FrameRecord::drawScene() {
  m_target.beginFrame(m_frame.clear);
  for (const Command& c : m_frame.commands) send(c);
  m_drawn = m_frame;
  m_drawnValid = true;
  m_fresh = true;
}

void FrameRecord::endFrame() {
  m_phase = Phase::Overlay;
  if (m_target.keepsFrame() && m_drawnValid && m_frame == m_drawn) {
    m_texturesGoneAtEnd = Texture::destroyedCount();
    return;  // the target shows this scene (and the last overlays): the present decides
  }
  drawScene();
}

void FrameRecord::bringUpToDate() {
  if (m_fresh) return;
  if (m_shownOverlay.empty()) {
    m_fresh = true;  // the kept picture is this very scene, with nothing over it
  } else if (Texture::destroyedCount() == m_texturesGoneAtEnd) {
    drawScene();  // every texture of the scene list is still alive
  } else {
    // A texture of the scene may be gone: the overlays go over the kept picture, which
    // holds the same scene, and the next frame is drawn in full.
    m_drawnValid = false;
    m_fresh = true;
  }
  for (const Command& c : m_overlay) send(c);
}

bool FrameRecord::readPixels(IntRect rect, std::vector<uint8_t>& rgba) {
  if (m_phase == Phase::Overlay) bringUpToDate();
  return m_target.readPixels(rect, rgba);
}

void FrameRecord::present() {
  m_presented = m_fresh || m_overlay != m_shownOverlay;
  if (!m_presented) return;
  bringUpToDate();
  m_shownOverlay = m_overlay;
  m_target.present();
}

}  // namespace peekshot::engine
