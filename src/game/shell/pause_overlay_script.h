#pragma once

#include "engine/core/component_type.h"
#include "engine/core/ref.h"

namespace peekshot::game {

class MainGameScript;

// Shows that the play is paused (the scene dimmed, "Paused" in the middle) and lets the
// P and Pause keys do what the pause button does. Esc stays the back key.
class PauseOverlayScript : public engine::Component {
 public:
  engine::Ref<MainGameScript> SCRIPT_MAIN_GAME;
  engine::Ref<engine::Object> OVERLAY;

  static void describe(engine::Describe<PauseOverlayScript>& d);
  void update() override;
};

}  // namespace peekshot::game
