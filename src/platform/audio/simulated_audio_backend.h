#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/audio/track_lengths.h"

namespace peekshot::platform {

// A mixer without a device, for headless runs and tests. Clips are only read for their
// length (by SDL_mixer's decoders, on a mixer that plays nowhere); a voice plays for exactly that
// much game time, counted by advance(), and a looping voice until it is stopped. The same calls
// always give the same answers.
class SimulatedAudioBackend : public AudioBackend {
 public:
  AudioClipRef loadClip(const std::string& path, std::string* error = nullptr) override;
  Voice play(const AudioClip& clip, float volume, bool loop) override;
  void stop(Voice voice) override;
  bool isPlaying(Voice voice) const override;
  void setVolume(Voice voice, float volume) override;
  // Paused voices hold their place; advance() does not move them.
  void setPaused(bool paused) override { m_paused = paused; }
  void advance(double seconds) override;

  // --- for tests ---
  int playingCount() const { return static_cast<int>(m_voices.size()); }
  // The volume of a playing voice, or -1.
  float volumeOf(Voice voice) const;
  bool paused() const { return m_paused; }

 private:
  struct VoiceState {
    double duration = 0;
    double elapsed = 0;
    float volume = 1;
    bool loop = false;
  };
  std::unique_ptr<TrackLengths> m_lengths;  // opened with the first clip
  std::map<Voice, VoiceState> m_voices;
  Voice m_nextVoice = 1;
  bool m_paused = false;
};

}  // namespace peekshot::platform
