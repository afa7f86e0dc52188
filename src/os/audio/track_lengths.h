#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/audio/simulated_audio_backend.h"

namespace peekshot::os {

// How long audio files play, as SDL_mixer's own decoders read them (Mix_MusicDuration),
// without decoding a sample; a file they refuse is measured as the real mixer would then
// load it, decoded whole. SDL_mixer opens files only while its mixer is open: this joins
// the mixer that is open, or else opens one on SDL's dummy driver, which plays nowhere,
// and holds it for as long as it lives. One thread at a time, like SDL_mixer itself.
class TrackLengths {
 public:
  // The dummy mixer's buffer, in sample frames. Its thread wakes once a buffer and closing
  // waits for the buffer under way: short buffers close at once (tests, headless runs), long
  // ones cost next to nothing while they are held (a silent window, for the whole run).
  static constexpr int kQuickToClose = 64;
  static constexpr int kQuietWhileHeld = 4096;

  explicit TrackLengths(int bufferFrames = kQuickToClose);
  ~TrackLengths();
  TrackLengths(const TrackLengths&) = delete;
  TrackLengths& operator=(const TrackLengths&) = delete;

  // The length in seconds; null and a reason naming the file when it cannot be read.
  std::optional<double> of(const std::string& path, std::string* error = nullptr);

 private:
  bool m_audio = false;  // holds a count on SDL's audio subsystem
  bool m_mixer = false;  // holds a count on SDL_mixer's open mixer
  std::string m_problem;
};

// The mixer without a device that headless runs and tests play on, with the lengths of its
// clips read by SDL_mixer (opened with the first clip).
class HeadlessAudioBackend final : public engine::SimulatedAudioBackend,
                                   private engine::ClipLengths {
 public:
  explicit HeadlessAudioBackend(int bufferFrames = TrackLengths::kQuickToClose)
      : SimulatedAudioBackend(this), m_bufferFrames(bufferFrames) {}

 private:
  std::optional<double> lengthOf(const std::string& path, std::string* error) override {
    if (!m_tracks) m_tracks = std::make_unique<TrackLengths>(m_bufferFrames);
    return m_tracks->of(path, error);
  }
  int m_bufferFrames;
  std::unique_ptr<TrackLengths> m_tracks;
};

}  // namespace peekshot::os
