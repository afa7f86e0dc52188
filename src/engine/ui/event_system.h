#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/vec.h"
#include "engine/ui/focus_navigator.h"

namespace peekshot::engine {

class Engine;
class Object;

// The interface layer's event system: turns the primary pointer into clicks on buttons,
// focus on input fields and typing, keeps the current selection, and answers raycasts.
class EventSystem {
 public:
  explicit EventSystem(Engine& engine) : m_engine(engine), m_focus(engine) {}
  ~EventSystem();

  // The input step of the frame (Engine::step, after the input actions). A press picks
  // the handler of the topmost hit: the nearest Button, InputField or interactable
  // Slider on it or above it in the hierarchy; that becomes the selection (nothing, when
  // the press hits no handler). A release over the same button clicks it. The focused
  // input field then takes the frame's typing.
  void process();
  // Every UI object under a screen point (pixels, origin bottom-left) that takes pointer
  // hits, topmost first: the reverse of the draw order, each object once.
  std::vector<Object*> raycast(Vec2 screenPoint) const;
  // The same, for one canvas only: the hits that lie under `canvas` (a canvas's own
  // raycaster, which never sees another scene's UI).
  std::vector<Object*> raycast(Vec2 screenPoint, const Object& canvas) const;
  // The screen point in the local space of a UI rectangle (units, origin at its pivot).
  // False when the rectangle has no inverse (a zero scale).
  bool screenPointToLocalPointInRectangle(const Object& rect, Vec2 screenPoint, Vec2& local) const;
  // The screen point (pixels, origin bottom-left) at the centre of an object's rectangle,
  // where a scripted tap on it lands.
  Vec2 screenCentreOf(const Object& object) const;

  Object* selected() const { return m_selected.get(); }
  // Moves the selection; a focused input field that loses it ends its edit (with its
  // handlers), and an input field that gains it starts one.
  void setSelected(Object* object);
  void clearSelection() { setSelected(nullptr); }
  // The object the pointer went down on, while it is held.
  Object* pressed() const { return m_pressed.get(); }
  // Keys and pads on the interface: the focus, its mark, the back key's cancel buttons.
  FocusNavigator& focus() { return m_focus; }
  const FocusNavigator& focus() const { return m_focus; }

  // The object that handles a press on `hit`: the first one with a Button, an
  // InputField or an interactable Slider, from `hit` up through its parents.
  static Object* handlerOf(Object* hit);

 private:
  void pointerDown(Vec2 screenPoint);
  void pointerUp(Vec2 screenPoint);

  Engine& m_engine;
  Ref<Object> m_selected;
  Ref<Object> m_pressed;
  FocusNavigator m_focus;
};

}  // namespace peekshot::engine
