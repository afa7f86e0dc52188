#include "engine/ui/focus_navigator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/drawable.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace peekshot::engine {

namespace {

// Controls whose centres lie within this many units of each other vertically share a row.
constexpr float kRowTolerance = 24;
// A focused slider moves by this share of its range per arrow press.
constexpr float kSliderStep = 0.05f;
// Thickness of the mark and how far it stands off the control, in units.
constexpr float kMarkWidth = 5;
constexpr float kMarkGap = 4;

bool takesPresses(const Object& o) {
  if (auto* b = o.get<Button>(); b && b->interactable && b->isActiveAndEnabled()) return true;
  if (auto* f = o.get<InputField>(); f && f->interactable && f->isActiveAndEnabled()) return true;
  if (auto* s = o.get<Slider>(); s && s->interactable && s->isActiveAndEnabled()) return true;
  return false;
}

bool navigable(const Object& o) {
  for (const Object* up = &o; up; up = up->parent())
    if (auto* canvas = up->get<Canvas>(); canvas && canvas->enabled()) return canvas->navigation;
  return false;  // not interface at all
}

Vec2 centreOf(const Object& o) {
  Rect r = RectTransform::rectOf(o);
  return o.worldMatrix().apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
}

}  // namespace

std::vector<FocusNavigator::Candidate> FocusNavigator::candidates() const {
  Engine& e = m_engine;
  std::vector<DrawItem> items = collectDrawables(e);
  Engine::Screen s = e.screen();
  Vec2 low = e.screenToWorld({0, 0});
  Vec2 high = e.screenToWorld({static_cast<float>(s.width), static_cast<float>(s.height)});
  std::vector<Candidate> out;
  for (const auto& owned : e.objects()) {
    Object& o = *owned;
    if (o.pendingDestroy() || !o.scene() || !o.scene()->isLoaded() || !o.activeInHierarchy())
      continue;
    if (!takesPresses(o) || !navigable(o)) continue;
    Vec2 c = centreOf(o);
    if (c.x < low.x || c.x > high.x || c.y < low.y || c.y > high.y) continue;
    // Reachable when a tap at its centre would press it: its topmost hit leads to it.
    for (size_t i = items.size(); i-- > 0;) {
      auto* g = dynamic_cast<Graphic*>(items[i].component);
      if (!g || !g->takesRaycasts() || !g->containsWorldPoint(c)) continue;
      if (EventSystem::handlerOf(&g->object()) == &o) out.push_back({&o, c, i});
      break;
    }
  }
  // Reading order: rows from the top, each from the left.
  std::sort(out.begin(), out.end(),
            [](const Candidate& a, const Candidate& b) { return a.centre.y > b.centre.y; });
  for (size_t row = 0; row < out.size();) {
    size_t end = row + 1;
    while (end < out.size() && out[row].centre.y - out[end].centre.y <= kRowTolerance) ++end;
    std::stable_sort(
        out.begin() + static_cast<std::ptrdiff_t>(row),
        out.begin() + static_cast<std::ptrdiff_t>(end),
        [](const Candidate& a, const Candidate& b) { return a.centre.x < b.centre.x; });
    row = end;
  }
  return out;
}

std::vector<Object*> FocusNavigator::reachable() const {
  std::vector<Object*> out;
  for (const Candidate& c : candidates()) out.push_back(c.object);
  return out;
}

Object* FocusNavigator::topCancel() const {
  Object* best = nullptr;
  size_t layer = 0;
  for (const Candidate& c : candidates()) {
    auto* b = c.object->get<Button>();
    if (b && b->cancel && (!best || c.layer > layer)) {
      best = c.object;
      layer = c.layer;
    }
  }
  return best;
}

bool FocusNavigator::stillReachable(const Object* object) const {
  if (!object || object->pendingDestroy() || !object->activeInHierarchy() ||
      !takesPresses(*object) || !navigable(*object))
    return false;
  std::vector<DrawItem> items = collectDrawables(m_engine);
  Vec2 c = centreOf(*object);
  for (size_t i = items.size(); i-- > 0;) {
    auto* g = dynamic_cast<Graphic*>(items[i].component);
    if (g && g->takesRaycasts() && g->containsWorldPoint(c))
      return EventSystem::handlerOf(&g->object()) == object;
  }
  return false;
}

Object* FocusNavigator::firstOf(const std::vector<Candidate>& list) const {
  for (const Candidate& c : list)
    if (auto* b = c.object->get<Button>(); b && b->firstFocus) return c.object;
  if (list.empty()) return nullptr;
  if (!m_hadFocus) return list.front().object;
  // Else the control nearest to where the focus was (a button hidden for a moment, a
  // panel over the old one): the mark does not leap across the screen.
  const Candidate* best = &list.front();
  auto distance = [this](const Candidate& c) {
    float dx = c.centre.x - m_lastCentre.x, dy = c.centre.y - m_lastCentre.y;
    return dx * dx + dy * dy;
  };
  for (const Candidate& c : list)
    if (distance(c) < distance(*best)) best = &c;
  return best->object;
}

Object* FocusNavigator::step(const std::vector<Candidate>& list, Vec2 d) const {
  Object* from = m_focused.get();
  auto here = std::find_if(list.begin(), list.end(),
                           [from](const Candidate& c) { return c.object == from; });
  if (here == list.end()) return firstOf(list);
  // The scene's own neighbour first, when it can be reached.
  if (auto* b = from->get<Button>()) {
    const Ref<Object>& named = d.y > 0   ? b->navUp
                               : d.y < 0 ? b->navDown
                               : d.x < 0 ? b->navLeft
                                         : b->navRight;
    if (Object* n = named.get())
      for (const Candidate& c : list)
        if (c.object == n) return n;
  }
  // Else the nearest control ahead, sideways distance counting double.
  Object* best = nullptr;
  float bestScore = 0;
  for (const Candidate& c : list) {
    if (c.object == from) continue;
    Vec2 v{c.centre.x - here->centre.x, c.centre.y - here->centre.y};
    float ahead = v.x * d.x + v.y * d.y;
    float side = std::fabs(v.x * d.y - v.y * d.x);
    // Ahead, and not too far off to the side: Right on the bottom row does not climb to a
    // corner button at the top.
    if (ahead <= 1 || side > 2 * ahead) continue;
    float score = ahead + 2 * side;
    if (!best || score < bestScore) {
      best = c.object;
      bestScore = score;
    }
  }
  return best ? best : from;
}

void FocusNavigator::focus(Object* object) {
  if (!object || !stillReachable(object)) return;
  m_focused.reset(object);
  m_shown = true;
}

bool FocusNavigator::backKey() {
  Input& in = m_engine.input();
  if (!in.keyWentDown(Key::Back)) return false;
  Object* cancel = topCancel();
  if (!cancel) return false;
  // Taken first: what the button does may look at the key again (a panel behind).
  in.consumeKey(Key::Back);
  if (auto* b = cancel->get<Button>()) b->cancelPressed();
  return true;
}

void FocusNavigator::remember() {
  if (Object* o = m_focused.get(); o && o->activeInHierarchy()) {
    m_lastCentre = centreOf(*o);
    m_hadFocus = true;
  }
}

void FocusNavigator::process(bool typing) {
  remember();
  Input& in = m_engine.input();
  if (in.pointerUsed()) m_shown = false;
  if (backKey()) return;
  if (typing) {
    // The field being edited is where the focus is.
    if (Object* field = m_engine.ui().selected()) m_focused.reset(field);
    return;
  }

  bool tab = in.keyWentDown(Key::Tab);
  bool back = tab && in.keyHeld(Key::Shift);
  Vec2 d{0, 0};
  if (in.keyWentDown(Key::Up) || in.padWentDown(PadButton::DpadUp) ||
      in.padWentDown(PadButton::StickUp))
    d = {0, 1};
  else if (in.keyWentDown(Key::Down) || in.padWentDown(PadButton::DpadDown) ||
           in.padWentDown(PadButton::StickDown))
    d = {0, -1};
  else if (in.keyWentDown(Key::Left) || in.padWentDown(PadButton::DpadLeft) ||
           in.padWentDown(PadButton::StickLeft))
    d = {-1, 0};
  else if (in.keyWentDown(Key::Right) || in.padWentDown(PadButton::DpadRight) ||
           in.padWentDown(PadButton::StickRight))
    d = {1, 0};
  bool press =
      in.keyWentDown(Key::Enter) || in.keyWentDown(Key::Space) || in.padWentDown(PadButton::South);
  bool moved = tab || d.x != 0 || d.y != 0;

  if (!moved && !press) {
    // The focused control went away (its panel closed, another one opened over it): the
    // mark moves to the first control of what shows now.
    if (m_shown && !stillReachable(m_focused.get())) {
      std::vector<Candidate> list = candidates();
      m_focused.reset(firstOf(list));
      if (!m_focused) m_shown = false;
    }
    return;
  }
  // Navigation on a canvas that does not take it (the play area's keys steer the hero).
  std::vector<Candidate> list = candidates();
  if (list.empty()) {
    m_shown = false;
    return;
  }
  auto here = std::find_if(list.begin(), list.end(),
                           [this](const Candidate& c) { return c.object == m_focused.get(); });
  if (!m_shown || here == list.end()) {
    // The first key only shows where the focus is.
    m_shown = true;
    if (here == list.end()) m_focused.reset(firstOf(list));
    return;
  }
  Object* current = m_focused.get();
  if (press) {
    if (auto* b = current->get<Button>())
      b->click();
    else if (current->get<InputField>())
      m_engine.ui().setSelected(current);
    return;
  }
  if (tab) {
    auto i = static_cast<std::ptrdiff_t>(here - list.begin());
    auto n = static_cast<std::ptrdiff_t>(list.size());
    m_focused.reset(list[static_cast<size_t>((i + (back ? n - 1 : 1)) % n)].object);
    return;
  }
  if (auto* s = current->get<Slider>(); s && d.x != 0) {
    s->setValue(s->value() + d.x * kSliderStep * (s->maxValue() - s->minValue()));
    return;
  }
  m_focused.reset(step(list, d));
}

void FocusNavigator::draw(RenderContext& ctx) const {
  Object* o = m_focused.get();
  if (!m_shown || !o || !o->activeInHierarchy()) return;
  Rect r = RectTransform::rectOf(*o);
  Affine2 world = o->worldMatrix();
  auto frame = [&](float out, float width, Color color) {
    float x0 = r.x - out, y0 = r.y - out, w = r.w + 2 * out, h = r.h + 2 * out;
    ctx.fillRect({x0, y0, w, width}, world, color);
    ctx.fillRect({x0, y0 + h - width, w, width}, world, color);
    ctx.fillRect({x0, y0 + width, width, h - 2 * width}, world, color);
    ctx.fillRect({x0 + w - width, y0 + width, width, h - 2 * width}, world, color);
  };
  frame(kMarkGap + kMarkWidth + 2, kMarkWidth + 4, kRimColor);
  frame(kMarkGap + kMarkWidth, kMarkWidth, kMarkColor);
}

}  // namespace peekshot::engine
