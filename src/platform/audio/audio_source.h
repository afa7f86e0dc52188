#pragma once

#include "platform/audio/audio_backend.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/data/asset_store.h"

namespace peekshot::platform {

// An audio player attached to an object: one clip, a loop flag and a volume (0..1).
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
  void onDestroy() override { stop(); }

 private:
  AudioBackend::Voice m_voice = 0;
};

}  // namespace peekshot::platform
