#pragma once

#include "platform/audio/audio_source.h"
#include "platform/core/component_type.h"
#include "platform/data/asset_store.h"

namespace peekshot::game {

// Three looping music tracks (0 title, 1 play, 2 game over); remembers the track started
// last so that the sound button can bring the right one back.
class MusicPlayerScript : public platform::Component {
 public:
  platform::AudioClipRef audioMUSIC_TITLE;
  platform::AudioClipRef audioMUSIC_PLAY;
  platform::AudioClipRef audioMUSIC_OVER;
  platform::AudioSource* m_audioMusicTitle = nullptr;
  platform::AudioSource* m_audioMusicPlay = nullptr;
  platform::AudioSource* m_audioMusicOver = nullptr;
  int intCurrentMusic = 0;

  static void describe(platform::Describe<MusicPlayerScript>& d);
  void start() override;

  void PlayMusicTitle() { playTrack(0); }
  void PlayMusicPlay() { playTrack(1); }
  void PlayMusicOver() { playTrack(2); }
  void StopMusic();
  void PlayCurrentMusic();
  bool isPlayMusicTitle() const { return playing(m_audioMusicTitle); }
  bool isPlayMusicPlay() const { return playing(m_audioMusicPlay); }
  bool isPlayMusicOver() const { return playing(m_audioMusicOver); }
  void setCurrentMusic(int intMusic) { intCurrentMusic = intMusic; }

  static constexpr float kVolume = 0.25f;

 private:
  void playTrack(int track);
  static bool playing(const platform::AudioSource* s) { return s && s->isPlaying(); }
};

}  // namespace peekshot::game
