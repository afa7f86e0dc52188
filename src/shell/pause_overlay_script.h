#pragma once

#include "platform/core/component_type.h"
#include "platform/core/ref.h"

namespace peekshot::game {

class MainGameScript;

// Shows that the play is paused (the scene dimmed, "Paused" in the middle) and lets the
// P and Pause keys do what the pause button does. Esc stays the back key.
class PauseOverlayScript : public platform::Component {
 public:
  platform::Ref<MainGameScript> SCRIPT_MAIN_GAME;
  platform::Ref<platform::Object> OVERLAY;

  static void describe(platform::Describe<PauseOverlayScript>& d);
  void update() override;
};

}  // namespace peekshot::game
