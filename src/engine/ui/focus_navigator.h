#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/core/vec.h"

namespace peekshot::engine {

class Engine;
class Object;
class RenderContext;

// Keyboard and pad use of the interface. Tab and Shift+Tab, the arrows, the D-pad and the
// left stick move a focus among the controls a tap could reach now (enabled buttons, input
// fields and interactable sliders whose centre is not covered by anything else, on a canvas
// that allows navigation), Enter, Space and the pad's south button press the focused one,
// and the back key answers the topmost cancel button. The mark around the focused control
// shows from the first navigation key or pad button and hides when the pointer is used.
class FocusNavigator {
 public:
  // Gold, with a dark rim so that it reads on light and dark buttons alike.
  static constexpr Color kMarkColor{1.f, 0.84f, 0.2f, 1.f};
  static constexpr Color kRimColor{0.05f, 0.04f, 0.12f, 0.9f};

  explicit FocusNavigator(Engine& engine) : m_engine(engine) {}

  // The input step, after the pointer's presses and clicks; `typing`: a field that was
  // being edited took the frame's keys.
  void process(bool typing = false);
  // Draws the mark (called by the renderer over everything the scenes drew).
  void draw(RenderContext& ctx) const;

  Object* focused() const { return m_focused.get(); }
  bool markShown() const { return m_shown && m_focused; }
  // Focuses `object` (if a tap could reach it) and shows the mark.
  void focus(Object* object);

  // What a tap could reach now, in reading order: rows from the top, each left to right.
  std::vector<Object*> reachable() const;
  // The cancel button the back key answers now: the topmost reachable one, or null.
  Object* topCancel() const;

 private:
  struct Candidate {
    Object* object = nullptr;
    Vec2 centre;       // world units
    size_t layer = 0;  // draw index of the graphic hit at its centre: higher lies on top
  };
  std::vector<Candidate> candidates() const;
  bool stillReachable(const Object* object) const;
  Object* firstOf(const std::vector<Candidate>& list) const;
  Object* step(const std::vector<Candidate>& list, Vec2 direction) const;
  bool backKey();
  // Where the focus was last seen, for the control that takes it over.
  void remember();

  Engine& m_engine;
  Ref<Object> m_focused;
  bool m_shown = false;
  bool m_hadFocus = false;
  Vec2 m_lastCentre;
};

}  // namespace peekshot::engine
