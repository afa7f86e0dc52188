#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/audio/audio_backend.h"

namespace peekshot::platform {

// What a clip's headers say about its length.
struct AudioFileInfo {
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;  // samples per channel
  double duration() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0; }
};

// Reads the length of a WAV (RIFF/WAVE) or Ogg (Vorbis or Opus) file from its headers
// alone, without decoding a sample. Null and a reason in `error` when the bytes are
// neither, or are cut short.
std::optional<AudioFileInfo> probeAudioFile(const std::string& bytes, std::string* error = nullptr);

// A mixer without a device, for headless runs and tests. Clips are only probed for their
// length; a voice plays for exactly that much game time, counted by advance(), and a
// looping voice until it is stopped. The same calls always give the same answers.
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
  std::map<Voice, VoiceState> m_voices;
  Voice m_nextVoice = 1;
  bool m_paused = false;
};

}  // namespace peekshot::platform
