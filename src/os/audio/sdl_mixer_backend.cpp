#include "os/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "os/audio/audio_drivers.h"

namespace peekshot::os {

using namespace engine;

namespace {

// A voice packs its channel into the low bits and the channel's generation above them.
// The last channel number stands for the music stream and is never a mixer channel.
constexpr int kChannelBits = 16;
constexpr int kMusicSlot = (1 << kChannelBits) - 1;
constexpr int kMaxChannels = kMusicSlot;

bool g_open = false;
// Takes SDL's audio driver down after a device failed to open. That waits for the ALSA
// driver's device watcher, which looks for its stop signal only every tenth of a second, so
// it is done off the thread that is starting the game. The thread touches the driver alone,
// never SDL's count of who uses which subsystem: finishRelease settles that afterwards.
std::thread g_release;

class SdlMixerClip : public AudioClip {
 public:
  SdlMixerClip(std::string source, Mix_Chunk* chunk, double duration) : m_chunk(chunk) {
    m_source = std::move(source);
    m_duration = duration;
  }
  // SDL_mixer halts any channel still playing the chunk before it frees it.
  ~SdlMixerClip() override { Mix_FreeChunk(m_chunk); }
  Mix_Chunk* chunk() const { return m_chunk; }

 private:
  Mix_Chunk* m_chunk;
};

// A long clip: SDL_mixer's music stream reads and decodes it from the file as it plays.
class SdlMusicClip : public AudioClip {
 public:
  SdlMusicClip(std::string source, Mix_Music* music, double duration) : m_music(music) {
    m_source = std::move(source);
    m_duration = duration;
    m_streamed = true;
  }
  // SDL_mixer halts the stream first if this is what it plays.
  ~SdlMusicClip() override { Mix_FreeMusic(m_music); }
  Mix_Music* music() const { return m_music; }

 private:
  Mix_Music* m_music;
};

int mixVolume(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME));
}

}  // namespace

std::unique_ptr<AudioBackend> SdlMixerBackend::create(std::string* error) {
  auto fail = [error](std::string why) -> std::unique_ptr<AudioBackend> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  if (g_open) return fail("the audio device is already open");
  finishRelease();
  // Unless the user named the drivers, ALSA is left out on a machine where it has nothing
  // to play on: starting it is cheap, but stopping it after a failed open is not.
  const char* asked = std::getenv("SDL_AUDIODRIVER");
  bool chosen = false;
  if (!(asked && *asked) && !SDL_GetHint(SDL_HINT_AUDIODRIVER)) {
    std::vector<std::string> available;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i)
      available.emplace_back(SDL_GetAudioDriver(i));
    std::string drivers = audioDriversToTry(available, alsaMayPlay(machineAlsaPlaces()),
                                            pipewireMayAnswer(machinePipewireSocket()));
    chosen = !drivers.empty() && SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
  }
  int init = SDL_InitSubSystem(SDL_INIT_AUDIO);
  if (chosen) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  if (init != 0 && chosen) return fail("no sound card, and no sound server answered");
  if (init != 0) return fail(std::string("no audio: ") + SDL_GetError());
  // OGG support may be a plugin; without it WAV still plays, so a failure is not fatal.
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    // Without a card the error is the last sound server's, which says little.
    std::string why = chosen ? std::string("no sound card, and no sound server answered")
                             : std::string("no audio device: ") + Mix_GetError();
    Mix_Quit();
    g_release = std::thread([] { SDL_AudioQuit(); });
    return fail(why);
  }
  std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
  g_open = true;
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  if (Mix_QuerySpec(&frequency, &format, &channels) && frequency > 0 && channels > 0) {
    backend->m_frequency = frequency;
    backend->m_bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
  }
  int allocated = Mix_AllocateChannels(kInitialChannels);
  backend->m_generation.assign(static_cast<size_t>(std::max(allocated, 0)), 0);
  return backend;
}

void SdlMixerBackend::finishRelease() {
  if (!g_release.joinable()) return;
  g_release.join();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);  // the driver is down already: only the count is left
}

SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltMusic();
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_open = false;
}

AudioClipRef SdlMixerBackend::loadClip(const std::string& path, std::string* error) {
  // The music decoders tell the length without decoding; a long clip is only opened for
  // streaming. A file they cannot open is left to Mix_LoadWAV, which may still read it.
  if (Mix_Music* music = Mix_LoadMUS(path.c_str())) {
    double seconds = Mix_MusicDuration(music);
    if (seconds > AudioClip::kStreamLongerThan)
      return std::make_shared<SdlMusicClip>(path, music, seconds);
    Mix_FreeMusic(music);
  }
  // Mix_LoadWAV reads WAV and, through the music decoders, OGG as well.
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) {
    if (error) *error = "cannot load audio clip '" + path + "': " + Mix_GetError();
    return nullptr;
  }
  double duration =
      m_bytesPerFrame > 0 ? static_cast<double>(chunk->alen) / m_bytesPerFrame / m_frequency : 0;
  return std::make_shared<SdlMixerClip>(path, chunk, duration);
}

int SdlMixerBackend::freeChannel() {
  // Only this thread starts channels, so a channel found idle here stays idle until we
  // start it; setting its volume first means no sample plays at the old volume.
  int count = channelCount();
  for (int ch = 0; ch < count; ++ch)
    if (!Mix_Playing(ch)) return ch;
  if (count >= kMaxChannels) return -1;
  int grown = Mix_AllocateChannels(std::min(std::max(count, 1) * 2, kMaxChannels));
  if (grown <= count) return -1;
  m_generation.resize(static_cast<size_t>(grown), 0);
  return count;
}

AudioBackend::Voice SdlMixerBackend::playStream(const AudioClip& clip, float volume, bool loop) {
  Mix_Music* music = static_cast<const SdlMusicClip&>(clip).music();
  // The one stream: whatever streamed voice played ends here, and its id goes stale.
  Mix_HaltMusic();
  ++m_musicGeneration;
  Mix_VolumeMusic(mixVolume(volume));
  if (Mix_PlayMusic(music, loop ? -1 : 0) < 0) return 0;
  if (m_paused) Mix_PauseMusic();
  return m_musicGeneration << kChannelBits | kMusicSlot;
}

bool SdlMixerBackend::isStream(Voice voice) const {
  return voice > 0 && (voice & kMusicSlot) == kMusicSlot &&
         voice >> kChannelBits == m_musicGeneration;
}

AudioBackend::Voice SdlMixerBackend::play(const AudioClip& clip, float volume, bool loop) {
  if (dynamic_cast<const SdlMusicClip*>(&clip)) return playStream(clip, volume, loop);
  auto* mixClip = dynamic_cast<const SdlMixerClip*>(&clip);
  if (!mixClip) return 0;
  int ch = freeChannel();
  if (ch < 0) return 0;
  Mix_Volume(ch, mixVolume(volume));
  if (Mix_PlayChannel(ch, mixClip->chunk(), loop ? -1 : 0) < 0) return 0;
  if (m_paused) Mix_Pause(ch);
  int64_t generation = ++m_generation[static_cast<size_t>(ch)];
  return generation << kChannelBits | ch;
}

int SdlMixerBackend::channelOf(Voice voice) const {
  if (voice <= 0) return -1;
  int ch = static_cast<int>(voice & kMusicSlot);
  int64_t generation = voice >> kChannelBits;
  if (ch >= channelCount() || m_generation[static_cast<size_t>(ch)] != generation) return -1;
  return ch;
}

void SdlMixerBackend::stop(Voice voice) {
  if (isStream(voice)) {
    Mix_HaltMusic();
    return;
  }
  int ch = channelOf(voice);
  if (ch >= 0) Mix_HaltChannel(ch);
}

bool SdlMixerBackend::isPlaying(Voice voice) const {
  if (isStream(voice)) return Mix_PlayingMusic() != 0;
  int ch = channelOf(voice);
  // A paused channel still counts as playing, as it does for SDL_mixer.
  return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlMixerBackend::setVolume(Voice voice, float volume) {
  if (isStream(voice)) {
    Mix_VolumeMusic(mixVolume(volume));
    return;
  }
  int ch = channelOf(voice);
  if (ch >= 0) Mix_Volume(ch, mixVolume(volume));
}

void SdlMixerBackend::setPaused(bool paused) {
  if (paused == m_paused) return;
  m_paused = paused;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

}  // namespace peekshot::os
