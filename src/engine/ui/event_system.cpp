/*
 * Each frame process() turns the pointer into presses, slider drags and clicks, passes typing to
 * the selected input field and then runs the focus navigator. Press and release both go through
 * raycast() and handlerOf(), so they settle on a handler by the same rule. The pressed object is
 * kept from press to release, the selection until something moves it.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/drawable.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace peekshot::engine {

EventSystem::~EventSystem() = default;

std::vector<Object*> EventSystem::raycast(Vec2 screenPoint) const {
  Vec2 world = m_engine.screenToWorld(screenPoint);
  std::vector<DrawItem> items = collectDrawables(m_engine);
  std::vector<Object*> hits;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    auto* g = dynamic_cast<Graphic*>(it->component);
    if (!g || !g->takesRaycasts() || !g->containsWorldPoint(world)) continue;
    Object* o = &g->object();
    // An object with several graphics under the point keeps the place of its topmost one.
    if (std::find(hits.begin(), hits.end(), o) == hits.end()) hits.push_back(o);
  }
  return hits;
}

std::vector<Object*> EventSystem::raycast(Vec2 screenPoint, const Object& canvas) const {
  std::vector<Object*> hits = raycast(screenPoint);
  std::erase_if(hits, [&](const Object* o) {
    // The walk starts at the hit itself, so a graphic on the canvas object counts as well.
    for (const Object* up = o; up; up = up->parent())
      if (up == &canvas) return false;
    return true;
  });
  return hits;
}

bool EventSystem::screenPointToLocalPointInRectangle(const Object& rect, Vec2 screenPoint,
                                                     Vec2& local) const {
  Affine2 inv;
  // On failure `local` keeps its old value.
  if (!rect.worldMatrix().inverse(inv)) return false;
  local = inv.apply(m_engine.screenToWorld(screenPoint));
  return true;
}

Vec2 EventSystem::screenCentreOf(const Object& object) const {
  // The centre is offset from the origin when the pivot is not central: x = -20 with w = 100 gives
  // 30.
  Rect r = RectTransform::rectOf(object);
  return m_engine.worldToScreen(object.worldMatrix().apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f}));
}

Object* EventSystem::handlerOf(Object* hit) {
  for (Object* o = hit; o; o = o->parent()) {
    // A Button or InputField that is enabled but not interactable still ends the walk, whereas
    // such a Slider lets it go on to the parents.
    if (auto* b = o->get<Button>(); b && b->enabled()) return o;
    if (auto* f = o->get<InputField>(); f && f->enabled()) return o;
    if (auto* s = o->get<Slider>(); s && s->enabled() && s->interactable) return o;
  }
  return nullptr;
}

void EventSystem::setSelected(Object* object) {
  Object* old = m_selected.get();
  if (old == object) return;
  // Stored before the old field is deactivated, so that its handlers already find the new
  // selection.
  m_selected.reset(object);
  if (old)
    if (auto* f = old->get<InputField>()) f->deactivate(true);
  // The handlers of the old field may have moved the selection again.
  if (object && m_selected.get() == object)
    if (auto* f = object->get<InputField>()) f->activate();
}

void EventSystem::pointerDown(Vec2 screenPoint) {
  std::vector<Object*> hits = raycast(screenPoint);
  // Like a UI event system: only the topmost hit counts; what lies beneath it is
  // blocked, even if that has a handler and the top hit has none.
  Object* handler = hits.empty() ? nullptr : handlerOf(hits.front());
  m_pressed.reset(handler);
  setSelected(handler);
  if (handler)
    if (auto* s = handler->get<Slider>(); s && s->interactable)
      s->setValueFromWorldPoint(m_engine.screenToWorld(screenPoint));
}

void EventSystem::pointerUp(Vec2 screenPoint) {
  Object* pressed = m_pressed.get();
  // Cleared before the click, so handlers see no pressed object and an early return leaves none
  // behind.
  m_pressed.reset();
  if (!pressed || !pressed->activeInHierarchy()) return;
  Button* button = pressed->get<Button>();
  if (!button) return;
  std::vector<Object*> hits = raycast(screenPoint);
  // Only the release point is compared: a pointer that slid off the button and came back still
  // clicks.
  if (!hits.empty() && handlerOf(hits.front()) == pressed) button->click();
}

void EventSystem::process() {
  Input& input = m_engine.input();
  if (input.pointerWentDown()) pointerDown(input.pointerPosition());
  // The press frame is left out because pointerDown has set the value already. No raycast is made
  // here, so the drag goes on when the pointer leaves the slider.
  if (Object* p = m_pressed.get(); p && input.pointerHeld() && !input.pointerWentDown())
    if (auto* s = p->get<Slider>(); s && s->interactable && s->isActiveAndEnabled())
      s->setValueFromWorldPoint(m_engine.screenToWorld(input.pointerPosition()));
  // Handled after the press, so a tap that goes down and up within one frame still clicks.
  if (input.pointerWentUp()) pointerUp(input.pointerPosition());
  bool typing = false;
  if (Object* sel = m_selected.get())
    if (auto* f = sel->get<InputField>(); f && f->isFocused()) {
      // Set before the field gets the keys, so they stay off the focus even if they end the edit.
      typing = true;
      f->processTyping(input);
    }
  // A field being edited had the frame's keys (arrows, Space, Enter): they move no focus.
  m_focus.process(typing);
}

}  // namespace peekshot::engine
