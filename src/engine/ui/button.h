#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/vec.h"
#include "engine/ui/ui_binding.h"

namespace peekshot::engine {

// A clickable UI element: the event system clicks it when the pointer goes down and up
// again on it (on the Image of its object, or on anything below it without a handler of
// its own). A button that is not interactable ignores clicks and greys its Image.
class Button : public Component {
 public:
  static constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

  bool interactable = true;
  std::vector<UiBinding> onClick;
  // Listeners added by code; they run after the scene's bindings.
  std::vector<std::function<void()>> onClickCode;
  // The back key (Esc, the pad's east or back button) answers the topmost cancel button
  // a tap could reach: it runs `onCancel` when that is set, else it clicks the button.
  bool cancel = false;
  std::vector<UiBinding> onCancel;
  std::vector<std::function<void()>> onCancelCode;
  // Focus navigation: where the arrows lead from here when reading order is wrong (each
  // optional), and whether the focus starts here when a screen opens.
  Ref<Object> navUp;
  Ref<Object> navDown;
  Ref<Object> navLeft;
  Ref<Object> navRight;
  bool firstFocus = false;

  static void describe(Describe<Button>& d);
  // Runs the click's bindings and listeners in order, unless the button is not
  // interactable or not active and enabled. Returns whether it clicked.
  bool click();
  // What the back key does to a cancel button; false when it is not interactable.
  bool cancelPressed();
};

}  // namespace peekshot::engine
