#pragma once

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/object.h"

namespace peekshot::game {

// A panel that can only be closed: what a panel of the menu holds before its own view
// takes its place.
class PanelScript : public engine::Component {
 public:
  static void describe(engine::Describe<PanelScript>& d) {
    d.method("OnButtonClosePressed", &PanelScript::OnButtonClosePressed);
  }
  void OnButtonClosePressed() { object().setActive(false); }
};

}  // namespace peekshot::game
