#pragma once

#include "engine/core/component_type.h"
#include "engine/core/vec.h"
#include "engine/data/asset_store.h"

namespace peekshot::engine {
class AudioSource;
}  // namespace peekshot::engine

namespace peekshot::game {

// The answer of a stage button that is locked: pressed, it shakes for a moment and plays
// the "locked" sound, so that the press is seen to be heard. An unlocked button is left
// to its own click.
class LockedButtonScript : public engine::Component {
 public:
  int SHAKE_FRAMES = 12;
  float SHAKE_AMPLITUDE = 14;
  engine::AudioClipRef audioSOUND_LOCKED;
  int intShake = 0;  // frames of shaking left

  static void describe(engine::Describe<LockedButtonScript>& d);
  void start() override;
  void update() override;

 private:
  engine::Vec2 m_home;
  engine::AudioSource* m_audio = nullptr;
};

}  // namespace peekshot::game
