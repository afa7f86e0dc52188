/*
 * Registers the button's members under their names and runs its handlers, the scene's bindings
 * before the code's listeners.
 */
#include "engine/ui/button.h"

namespace peekshot::engine {

void Button::describe(Describe<Button>& d) {
  d.field("interactable", &Button::interactable);
  d.field("onClick", &Button::onClick);
  d.setting("cancel", &Button::cancel);
  d.setting("onCancel", &Button::onCancel);
  d.setting("navUp", &Button::navUp);
  d.setting("navDown", &Button::navDown);
  d.setting("navLeft", &Button::navLeft);
  d.setting("navRight", &Button::navRight);
  d.setting("firstFocus", &Button::firstFocus);
}

bool Button::cancelPressed() {
  // Without a cancel handler of either kind the back key is a plain click; one entry in either
  // list replaces the click.
  if (onCancel.empty() && onCancelCode.empty()) return click();
  if (!interactable || !isActiveAndEnabled()) return false;
  auto bindings = onCancel;
  auto listeners = onCancelCode;
  for (const UiBinding& b : bindings) b.invoke();
  for (auto& fn : listeners)
    if (fn) fn();
  return true;
}

bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // A handler may change this button (rebind it, destroy its object): run from copies.
  auto bindings = onClick;
  auto listeners = onClickCode;
  for (const UiBinding& b : bindings) b.invoke();
  for (auto& fn : listeners)
    if (fn) fn();
  // True means the click was accepted, even when both lists were empty. No member is read after
  // the handlers have run.
  return true;
}

}  // namespace peekshot::engine
