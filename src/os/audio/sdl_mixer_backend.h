#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace peekshot::os {

// The real mixer: SDL_mixer on the default audio device, 44.1 kHz stereo. Each voice of a
// short clip is one mixer channel; the channel count grows when every channel is busy.
// Streamed (long) clips play on SDL_mixer's single music stream, so one at a time: a new
// one ends the one before. SDL_mixer is process-wide, so at most one of these exists at a
// time.
class SdlMixerBackend : public engine::AudioBackend {
 public:
  static constexpr int kInitialChannels = 64;

  // Opens the audio device. Null, and a reason in `error`, when there is none (no sound
  // card, no audio server) or another SdlMixerBackend is open; the caller then logs the
  // reason once and runs on the headless mixer (HeadlessAudioBackend).
  static std::unique_ptr<engine::AudioBackend> create(std::string* error = nullptr);
  // A failed create leaves SDL's audio driver going down on a thread of its own (up to a
  // tenth of a second with ALSA); this waits for it and releases the audio subsystem. The
  // next create calls it; a program calls it before SDL_Quit.
  static void finishRelease();
  ~SdlMixerBackend() override;
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  engine::AudioClipRef loadClip(const std::string& path, std::string* error = nullptr) override;
  Voice play(const engine::AudioClip& clip, float volume, bool loop) override;
  void stop(Voice voice) override;
  bool isPlaying(Voice voice) const override;
  void setVolume(Voice voice, float volume) override;
  // Voices started while paused start paused too.
  void setPaused(bool paused) override;

  int channelCount() const { return static_cast<int>(m_generation.size()); }

 private:
  SdlMixerBackend() = default;
  // The channel a voice was given, or -1 when the channel has been given to another
  // voice since (or the voice is not one of ours).
  int channelOf(Voice voice) const;
  int freeChannel();
  // `clip` is one of this mixer's streamed clips.
  Voice playStream(const engine::AudioClip& clip, float volume, bool loop);
  // Whether the voice is the streamed voice started last (an older one has ended).
  bool isStream(Voice voice) const;

  // One counter per channel, bumped each time the channel starts a voice: a voice is its
  // channel plus the counter value, so a reused channel does not revive an old voice.
  std::vector<int64_t> m_generation;
  int64_t m_musicGeneration = 0;
  bool m_paused = false;
  int m_frequency = 44100;
  int m_bytesPerFrame = 4;
};

}  // namespace peekshot::os
