#include "engine/ui/button.h"

namespace peekshot::engine {

void Button::describe(Describe<Button>& d) {
  d.field("interactable", &Button::interactable);
  d.field("onClick", &Button::onClick);
}

bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // A handler may change this button (rebind it, destroy its object): run from copies.
  auto bindings = onClick;
  auto listeners = onClickCode;
  for (const UiBinding& b : bindings) b.invoke();
  for (auto& fn : listeners)
    if (fn) fn();
  return true;
}

}  // namespace peekshot::engine
