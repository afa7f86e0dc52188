#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component_type.h"
#include "engine/data/asset_store.h"

namespace peekshot::game {

// What the music player and the effects player share: their players are audio sources
// they add to their own object when they start, nothing starts while the sound is off, and
// a clip starts at the volume given. Not a component of its own.
class ClipPlayerScript : public engine::Component {
 protected:
  engine::AudioSource* addPlayer();
  // "SOUND" is 1.
  bool soundOn() const;
  static void startClip(engine::AudioSource& player, const engine::AudioClipRef& clip,
                        float volume);
};

}  // namespace peekshot::game
