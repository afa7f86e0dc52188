#pragma once

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/object.h"

namespace peekshot::game {

// A panel that can only be closed: what a panel of the menu holds before its own view
// takes its place.
class PanelScript : public platform::Component {
 public:
  static void describe(platform::Describe<PanelScript>& d) {
    d.method("OnButtonClosePressed", &PanelScript::OnButtonClosePressed);
  }
  void OnButtonClosePressed() { object().setActive(false); }
};

}  // namespace peekshot::game
