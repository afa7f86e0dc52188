#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace peekshot::engine {

// A sound (WAV or OGG), ready to play. Short clips are decoded whole when loaded; long
// ones (music) are streamed: read and decoded from their file while they play.
class AudioClip {
 public:
  // Clips longer than this are streamed.
  static constexpr double kStreamLongerThan = 8.0;

  virtual ~AudioClip() = default;
  double duration() const { return m_duration; }
  const std::string& source() const { return m_source; }
  bool streamed() const { return m_streamed; }

 protected:
  double m_duration = 0;
  bool m_streamed = false;
  std::string m_source;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

// The mixer. A voice is one clip playing on one channel; many play at once. A mixer may
// have a single stream for streamed clips: then starting one ends the streamed voice that
// was playing (which from then on reports that it is not playing).
class AudioBackend {
 public:
  using Voice = int64_t;  // 0 is no voice
  virtual ~AudioBackend() = default;
  // Null (and a reason in `error`) when the file cannot be read or decoded. A long clip is
  // only opened and its length read from the headers; nothing is decoded until it plays.
  virtual AudioClipRef loadClip(const std::string& path, std::string* error = nullptr) = 0;
  virtual Voice play(const AudioClip& clip, float volume, bool loop) = 0;
  virtual void stop(Voice voice) = 0;
  virtual bool isPlaying(Voice voice) const = 0;
  virtual void setVolume(Voice voice, float volume) = 0;
  // Pauses or resumes everything (the app in the background).
  virtual void setPaused(bool paused) = 0;
  // Called once per frame with the game time that passed; simulated mixers run their
  // clock on it so that "is playing" is deterministic in headless runs.
  virtual void advance(double seconds) { (void)seconds; }
};

}  // namespace peekshot::engine
