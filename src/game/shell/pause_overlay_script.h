#pragma once

#include "engine/core/component_type.h"
#include "engine/core/ref.h"

namespace peekshot::game {

class MainGameScript;

// Shows that the play is paused (the scene dimmed, "Paused" in the middle) and lets the
// P and Pause keys (and the pad's start button) do what the pause button does. Esc stays
// the back key. While keys or a pad play, the mouse cursor hides after a few seconds; it
// comes back when the mouse is used and when the stage ends.
class PauseOverlayScript : public engine::Component {
 public:
  static constexpr int kHidePointerFrames = 90;  // 3 s

  engine::Ref<MainGameScript> SCRIPT_MAIN_GAME;
  engine::Ref<engine::Object> OVERLAY;

  static void describe(engine::Describe<PauseOverlayScript>& d);
  void update() override;
  void onDisable() override;

 private:
  int m_framesWithoutPointer = 0;
  bool m_pointerHidden = false;
};

}  // namespace peekshot::game
