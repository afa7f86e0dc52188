#include "engine/audio/simulated_audio_backend.h"

#include <algorithm>

namespace peekshot::engine {

namespace {

// Game time is summed from frame steps (1/30 s) that binary floating point cannot hold
// exactly; a voice within this much of its end has ended. It is well under one sample.
constexpr double kTimeTolerance = 1e-6;

class SimulatedClip : public AudioClip {
 public:
  // Streamed as the real mixer would stream it, so that both report the same.
  SimulatedClip(std::string source, double duration) {
    m_source = std::move(source);
    m_duration = duration;
    m_streamed = duration > kStreamLongerThan;
  }
};

}  // namespace

AudioClipRef SimulatedAudioBackend::loadClip(const std::string& path, std::string* error) {
  if (!m_lengths) {
    if (error) *error = "cannot read audio clip '" + path + "': no clip lengths in this run";
    return nullptr;
  }
  std::optional<double> seconds = m_lengths->lengthOf(path, error);
  if (!seconds) return nullptr;
  return std::make_shared<SimulatedClip>(path, *seconds);
}

AudioBackend::Voice SimulatedAudioBackend::play(const AudioClip& clip, float volume, bool loop) {
  Voice v = m_nextVoice++;
  // An empty clip is over as soon as it starts, unless it loops its silence.
  if (clip.duration() <= kTimeTolerance && !loop) return v;
  m_voices[v] = {clip.duration(), 0, std::clamp(volume, 0.f, 1.f), loop};
  return v;
}

void SimulatedAudioBackend::stop(Voice voice) {
  m_voices.erase(voice);
}

bool SimulatedAudioBackend::isPlaying(Voice voice) const {
  return m_voices.count(voice) > 0;
}

void SimulatedAudioBackend::setVolume(Voice voice, float volume) {
  auto it = m_voices.find(voice);
  if (it != m_voices.end()) it->second.volume = std::clamp(volume, 0.f, 1.f);
}

float SimulatedAudioBackend::volumeOf(Voice voice) const {
  auto it = m_voices.find(voice);
  return it == m_voices.end() ? -1.f : it->second.volume;
}

void SimulatedAudioBackend::advance(double seconds) {
  if (m_paused || seconds <= 0) return;
  for (auto it = m_voices.begin(); it != m_voices.end();) {
    VoiceState& s = it->second;
    s.elapsed += seconds;
    if (!s.loop && s.elapsed + kTimeTolerance >= s.duration)
      it = m_voices.erase(it);
    else
      ++it;
  }
}

}  // namespace peekshot::engine
