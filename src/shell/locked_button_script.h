#pragma once

#include "platform/core/component_type.h"
#include "platform/core/vec.h"
#include "platform/data/asset_store.h"

namespace peekshot::platform {
class AudioSource;
}

namespace peekshot::game {

// The answer of a stage button that is locked: pressed, it shakes for a moment and plays
// the "locked" sound, so that the press is seen to be heard. An unlocked button is left
// to its own click.
class LockedButtonScript : public platform::Component {
 public:
  int SHAKE_FRAMES = 12;
  float SHAKE_AMPLITUDE = 14;
  platform::AudioClipRef audioSOUND_LOCKED;
  int intShake = 0;  // frames of shaking left

  static void describe(platform::Describe<LockedButtonScript>& d);
  void start() override;
  void update() override;

 private:
  platform::Vec2 m_home;
  platform::AudioSource* m_audio = nullptr;
};

}  // namespace peekshot::game
