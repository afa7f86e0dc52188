#include "os/audio/track_lengths.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "os/audio/sdl_mixer_backend.h"

namespace peekshot::os {

TrackLengths::TrackLengths(int bufferFrames) {
  // A real device that failed to open may still be going down: until it is, SDL counts the
  // audio subsystem as started, and the dummy driver could not be had.
  SdlMixerBackend::finishRelease();
  // An open mixer (the real one) is joined with its own format: SDL_mixer then only counts
  // the opening, where another format would close and reopen it.
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  bool open = Mix_QuerySpec(&frequency, &format, &channels) != 0;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    m_audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  } else {
    m_audio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  if (!m_audio) {
    m_problem = std::string("no audio subsystem: ") + SDL_GetError();
    return;
  }
  m_mixer = open ? Mix_OpenAudio(frequency, format, channels, bufferFrames) == 0
                 : Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, bufferFrames) == 0;
  if (!m_mixer) m_problem = std::string("no mixer: ") + Mix_GetError();
}

TrackLengths::~TrackLengths() {
  if (m_mixer) Mix_CloseAudio();
  if (m_audio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::optional<double> TrackLengths::of(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<double> {
    if (error) *error = "cannot read audio clip '" + path + "': " + why;
    return std::nullopt;
  };
  if (!m_mixer) return fail(m_problem);
  if (Mix_Music* music = Mix_LoadMUS(path.c_str())) {
    double seconds = Mix_MusicDuration(music);
    Mix_FreeMusic(music);
    if (seconds >= 0) return seconds;
  }
  // What the music decoders refuse, the real mixer still tries as a whole clip
  // (Mix_LoadWAV); its length is then what that decodes to.
  std::string why = Mix_GetError();
  Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
  if (!chunk) return fail(why);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  int bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
  double seconds = frequency > 0 && bytesPerFrame > 0
                       ? static_cast<double>(chunk->alen) / bytesPerFrame / frequency
                       : 0;
  Mix_FreeChunk(chunk);
  return seconds;
}

}  // namespace peekshot::os
