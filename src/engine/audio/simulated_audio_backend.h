#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/audio/audio_backend.h"

namespace peekshot::engine {

// Where a mixer without a device learns how long a clip plays: the desktop reads it with
// the real mixer's decoders (os/audio/track_lengths.h). Called on the main thread.
class ClipLengths {
 public:
  virtual ~ClipLengths() = default;
  // The length in seconds; null and a reason naming the file when it cannot be read.
  virtual std::optional<double> lengthOf(const std::string& path, std::string* error) = 0;
};

// A mixer without a device, for headless runs and tests. Clips are only read for their
// length; a voice plays for exactly that much game time, counted by advance(), and a looping
// voice until it is stopped. The same calls always give the same answers. Without `lengths`
// (borrowed) no clip loads.
class SimulatedAudioBackend : public AudioBackend {
 public:
  explicit SimulatedAudioBackend(ClipLengths* lengths = nullptr) : m_lengths(lengths) {}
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
  ClipLengths* m_lengths;
  std::map<Voice, VoiceState> m_voices;
  Voice m_nextVoice = 1;
  bool m_paused = false;
};

}  // namespace peekshot::engine
