#include "engine/audio/audio_source.h"

#include "engine/core/engine.h"

namespace peekshot::engine {

namespace {

AudioBackend* backendOf(const Component& c) {
  return &c.engine().services().audio();
}

}  // namespace

// m_voice is only ever set through play(), which needs the engine, so a source that never
// played does not reach for it here (nor when its object is half torn down).
AudioSource::~AudioSource() {
  release();
}

void AudioSource::release() {
  if (!m_outlivesPlayer) stop();
  m_voice = 0;
}

void AudioSource::play() {
  stop();
  if (!clip) return;
  if (AudioBackend* audio = backendOf(*this)) {
    m_voice = audio->play(*clip, volume, loop);
    m_outlivesPlayer = !loop && !clip->streamed();
  }
}

void AudioSource::setVolume(float v) {
  volume = v;
  if (m_voice != 0) engine().audio().setVolume(m_voice, v);
}

void AudioSource::stop() {
  if (m_voice == 0) return;
  if (AudioBackend* audio = backendOf(*this)) audio->stop(m_voice);
  m_voice = 0;
}

bool AudioSource::isPlaying() const {
  if (m_voice == 0) return false;
  AudioBackend* audio = backendOf(*this);
  return audio && audio->isPlaying(m_voice);
}

}  // namespace peekshot::engine
