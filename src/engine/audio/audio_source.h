#pragma once

#include "engine/audio/audio_backend.h"
#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/data/asset_store.h"

namespace peekshot::engine {

// An audio player attached to an object: one clip, a loop flag and a volume (0..1).
//
// When the player goes (its object or scene removed), a looping or streamed sound stops
// with it, but a one-shot effect plays to its end: a button that changes scene removes its
// own sound player in the very frame its click starts.
class AudioSource : public Component {
 public:
  ~AudioSource() override;
  AudioClipRef clip;
  bool loop = false;
  float volume = 1.0f;

  static void describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume);
  }

  // Plays the clip from its start (stopping this player's earlier sound).
  void play();
  void stop();
  bool isPlaying() const;
  // Sets `volume`; a sound that is playing follows at once.
  void setVolume(float v);
  void onDestroy() override { release(); }

 private:
  // Stops the sound unless it may outlive the player, and forgets it either way.
  void release();

  AudioBackend::Voice m_voice = 0;
  bool m_outlivesPlayer = false;  // what was played is a one-shot, decoded effect
};

}  // namespace peekshot::engine
