#include "engine/render/frame_record.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace peekshot::engine {

namespace {

bool sameColor(const Color& a, const Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
bool sameVec(const Vec2& a, const Vec2& b) {
  return a.x == b.x && a.y == b.y;
}

// The pixels an unblended upright rectangle from (x0, y0) to (x1, y1) paints for certain:
// along a side that starts and ends on whole pixels, exactly those; along another, a pixel
// in from its edges whatever the rounding.
IntRect inside(float x0, float y0, float x1, float y1) {
  if (!(x0 <= x1) || !(y0 <= y1) || x0 < -(1 << 24) || y0 < -(1 << 24) || x1 > (1 << 24) ||
      y1 > (1 << 24))
    return {};
  auto span = [](float lo, float hi, int& from, int& to) {
    if (std::floor(lo) == lo && std::floor(hi) == hi) {
      from = static_cast<int>(lo), to = static_cast<int>(hi);
    } else {
      from = static_cast<int>(std::ceil(lo)) + 1, to = static_cast<int>(std::floor(hi)) - 1;
    }
  };
  int ix0, iy0, ix1, iy1;
  span(x0, x1, ix0, ix1);
  span(y0, y1, iy0, iy1);
  if (ix1 <= ix0 || iy1 <= iy0) return {};
  return {ix0, iy0, ix1 - ix0, iy1 - iy0};
}

bool contains(IntRect outer, IntRect inner) {
  return !outer.empty() && inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.w <= outer.x + outer.w && inner.y + inner.h <= outer.y + outer.h;
}

int64_t areaOf(IntRect r) {
  return r.empty() ? 0 : int64_t{r.w} * r.h;
}

// What is left of `r` once the rectangles `over` are taken away, as far as a rectangle
// can say: a rectangle across the whole of it cuts its edge off, one over all of it
// leaves nothing.
IntRect trim(IntRect r, const std::vector<IntRect>& over) {
  for (bool cut = true; cut && !r.empty();) {
    cut = false;
    for (const IntRect& c : over) {
      const int rx1 = r.x + r.w, ry1 = r.y + r.h, cx1 = c.x + c.w, cy1 = c.y + c.h;
      if (c.x <= r.x && cx1 >= rx1 && c.y < ry1 && cy1 > r.y) {  // across its width
        if (c.y <= r.y)
          r = {r.x, cy1, r.w, ry1 - cy1};
        else if (cy1 >= ry1)
          r = {r.x, r.y, r.w, c.y - r.y};
        else
          continue;
      } else if (c.y <= r.y && cy1 >= ry1 && c.x < rx1 && cx1 > r.x) {  // across its height
        if (c.x <= r.x)
          r = {cx1, r.y, rx1 - cx1, r.h};
        else if (cx1 >= rx1)
          r = {r.x, r.y, c.x - r.x, r.h};
        else
          continue;
      } else {
        continue;
      }
      cut = true;
      if (r.empty()) return {};
    }
  }
  return r;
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

bool FrameRecord::Command::sameDraw(const Command& o) const {
  if (fill || o.fill || textureVersion == o.textureVersion) return *this == o;
  Command same = o;
  same.textureVersion = textureVersion;
  return *this == same;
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
  c.bounds = quadBounds(quad.topLeft, quad.topRight, quad.bottomLeft);
  c.visible = c.bounds;
  // Copied without blending, an upright picture, or one turned by a quarter, replaces what
  // is below it.
  const Vec2 tl = quad.topLeft, tr = quad.topRight, bl = quad.bottomLeft;
  const bool upright = tl.y == tr.y && tl.x == bl.x, quarter = tl.x == tr.x && tl.y == bl.y;
  if (!quad.blend && (upright || quarter)) {
    const Vec2 br = tr + bl - tl;
    c.covers = inside(std::min({tl.x, tr.x, bl.x, br.x}), std::min({tl.y, tr.y, bl.y, br.y}),
                      std::max({tl.x, tr.x, bl.x, br.x}), std::max({tl.y, tr.y, bl.y, br.y}));
  }
  list.push_back(c);
}

void FrameRecord::findVisible() {
  // Only large draws are worth trimming, and only by large covers: a picture across the
  // screen with bars over its ends (a camera's preview) draws just what shows between them.
  const int64_t screen = int64_t{m_frame.width} * m_frame.height;
  std::vector<IntRect> over;
  std::vector<Command>& list = m_frame.commands;
  for (size_t k = list.size(); k-- > 0;) {
    Command& c = list[k];
    c.visible = c.bounds;
    if (!over.empty() && areaOf(c.bounds) * 16 >= screen)
      c.visible = trim(intersection(c.bounds, {0, 0, m_frame.width, m_frame.height}), over);
    if (areaOf(c.covers) * 32 >= screen) over.push_back(c.covers);
  }
}

void FrameRecord::send(const Command& c) {
  if (c.visible.empty()) return;
  if (!(c.visible == c.bounds)) m_target.limitNextDraw(c.visible);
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
  c.bounds = rectBounds(rect);
  c.visible = c.bounds;
  // An opaque fill is a plain store.
  if (color.a >= 1.f)
    c.covers = inside(std::min(rect.x, rect.x + rect.w), std::min(rect.y, rect.y + rect.h),
                      std::max(rect.x, rect.x + rect.w), std::max(rect.y, rect.y + rect.h));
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
  findVisible();
  if (m_target.keepsFrame() && m_drawnValid) {
    if (m_frame == m_drawn) {
      m_texturesGoneAtEnd = Texture::destroyedCount();
      return;  // the target shows this scene (and the last overlays): the present decides
    }
    if (m_target.drawsAreas()) {
      Damage damage(m_frame.width, m_frame.height);
      if (findChanges(damage)) {
        // What the target shows of the last overlays goes too: the scene is read under them.
        for (const Command& c : m_shownOverlay) damage.add(c.bounds);
        return drawChanges(damage);
      }
    }
  }
  drawScene();
}

void FrameRecord::addTextureChange(Damage& damage, const Command& now, const Command& was) {
  const QuadDraw& q = now.quad;
  IntRect changed = q.texture->lastChangeRect(was.textureVersion);
  // A filtered texel reaches its neighbours.
  changed = {changed.x - 1, changed.y - 1, changed.w + 2, changed.h + 2};
  IntRect part = intersection(changed, q.src);
  if (part.empty()) return;
  if (q.topLeft.y != q.topRight.y || q.topLeft.x != q.bottomLeft.x || q.src.w <= 0 || q.src.h <= 0)
    return damage.add(now.visible);  // turned: the whole quad
  float sx = (q.topRight.x - q.topLeft.x) / static_cast<float>(q.src.w);
  float sy = (q.bottomLeft.y - q.topLeft.y) / static_cast<float>(q.src.h);
  float x0 = q.topLeft.x + static_cast<float>(part.x - q.src.x) * sx;
  float x1 = q.topLeft.x + static_cast<float>(part.x + part.w - q.src.x) * sx;
  float y0 = q.topLeft.y + static_cast<float>(part.y - q.src.y) * sy;
  float y1 = q.topLeft.y + static_cast<float>(part.y + part.h - q.src.y) * sy;
  float mx = std::abs(sx), my = std::abs(sy);
  IntRect r = rectBounds({std::min(x0, x1) - mx, std::min(y0, y1) - my, std::abs(x1 - x0) + 2 * mx,
                          std::abs(y1 - y0) + 2 * my});
  damage.add(intersection(r, now.visible));
}

bool FrameRecord::findChanges(Damage& damage) const {
  if (!sameColor(m_frame.clear, m_drawn.clear) || m_frame.width != m_drawn.width ||
      m_frame.height != m_drawn.height)
    return false;
  const std::vector<Command>& now = m_frame.commands;
  const std::vector<Command>& was = m_drawn.commands;
  // Draws kept in the same order are matched (a common subsequence of the two lists); a
  // pixel that no unmatched draw touches meets the same draws in the same order in both
  // frames, so it is unchanged. The lists are walked together, looking a little ahead in
  // either one when they part.
  constexpr size_t kLookAhead = 48;
  size_t i = 0, j = 0;
  auto match = [&](size_t a, size_t b) {
    if (now[a].textureVersion != was[b].textureVersion) addTextureChange(damage, now[a], was[b]);
  };
  while (i < now.size() && j < was.size()) {
    if (now[i].sameDraw(was[j])) {
      match(i++, j++);
      continue;
    }
    size_t inWas = 0, inNow = 0;
    for (size_t k = 1; k <= kLookAhead && j + k < was.size(); ++k)
      if (now[i].sameDraw(was[j + k])) {
        inWas = k;
        break;
      }
    for (size_t k = 1; k <= kLookAhead && i + k < now.size(); ++k)
      if (now[i + k].sameDraw(was[j])) {
        inNow = k;
        break;
      }
    if (inWas && (!inNow || inWas <= inNow)) {
      for (size_t k = 0; k < inWas; ++k) damage.add(was[j + k].visible);  // gone
      j += inWas;
    } else if (inNow) {
      for (size_t k = 0; k < inNow; ++k) damage.add(now[i + k].visible);  // new
      i += inNow;
    } else {
      damage.add(now[i++].visible);  // changed
      damage.add(was[j++].visible);
    }
  }
  for (; i < now.size(); ++i) damage.add(now[i].visible);
  for (; j < was.size(); ++j) damage.add(was[j].visible);
  return true;
}

void FrameRecord::drawChanges(const Damage& damage) {
  // Past about half of the output, one pass over the rectangle around the changes costs
  // less than many clipped ones; it still saves clearing, drawing and showing the rest.
  constexpr double kMostOfIt = 0.5;
  std::vector<IntRect> areas = damage.rects();
  if (damage.share() > kMostOfIt && areas.size() > 1) {
    IntRect all = areas.front();
    for (const IntRect& r : areas) {
      const int x1 = std::max(all.x + all.w, r.x + r.w), y1 = std::max(all.y + all.h, r.y + r.h);
      all.x = std::min(all.x, r.x), all.y = std::min(all.y, r.y);
      all.w = x1 - all.x, all.h = y1 - all.y;
    }
    areas = {all};
  }
  const std::vector<Command>& commands = m_frame.commands;
  for (IntRect area : areas) {
    // What lies under the last draw that covers the whole area is never seen.
    size_t first = commands.size();
    while (first > 0 && !contains(commands[first - 1].covers, area)) --first;
    bool covered = first > 0;
    if (covered) --first;
    m_target.beginArea(area, m_frame.clear, covered);
    for (size_t k = first; k < commands.size(); ++k)
      if (intersects(commands[k].visible, area)) send(commands[k]);
  }
  m_target.endAreas();
  m_drawn = m_frame;
  m_drawnValid = true;
  m_fresh = true;
}

void FrameRecord::bringUpToDate() {
  if (m_fresh) return;
  if (m_shownOverlay.empty()) {
    m_fresh = true;  // the kept picture is this very scene, with nothing over it
  } else if (Texture::destroyedCount() == m_texturesGoneAtEnd) {
    // Every texture of the scene list is still alive: the scene comes back under the
    // overlays the target shows.
    if (m_target.drawsAreas()) {
      Damage damage(m_frame.width, m_frame.height);
      for (const Command& c : m_shownOverlay) damage.add(c.bounds);
      drawChanges(damage);
    } else {
      drawScene();
    }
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

void FrameRecord::flush() {
  if (!m_fresh && m_overlay == m_shownOverlay) return;  // nothing to present
  bringUpToDate();
  m_target.flush();
}

void FrameRecord::present() {
  m_presented = m_fresh || m_overlay != m_shownOverlay;
  if (!m_presented) return;
  bringUpToDate();
  m_shownOverlay = m_overlay;
  m_target.present();
}

}  // namespace peekshot::engine
