#pragma once

#include <optional>
#include <string>

namespace peekshot::platform {

// How long audio files play, as SDL_mixer's own decoders read them (Mix_MusicDuration),
// without decoding a sample; a file they refuse is measured as the real mixer would then
// load it, decoded whole. SDL_mixer opens files only while its mixer is open: this joins
// the mixer that is open, or else opens one on SDL's dummy driver, which plays nowhere,
// and holds it for as long as it lives. One thread at a time, like SDL_mixer itself.
class TrackLengths {
 public:
  TrackLengths();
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

}  // namespace peekshot::platform
