#pragma once

#include "game/audio/clip_player_script.h"

namespace peekshot::game {

// Three looping music tracks (0 title, 1 play, 2 game over); remembers the track started
// last so that the sound button can bring the right one back. A track asked for while the
// sound is off is remembered too: the sound button then brings that one, the scene's own,
// rather than the title track of a scene that never got to start one.
class MusicPlayerScript : public ClipPlayerScript {
 public:
  engine::AudioClipRef audioMUSIC_TITLE;
  engine::AudioClipRef audioMUSIC_PLAY;
  engine::AudioClipRef audioMUSIC_OVER;
  engine::AudioSource* m_audioMusicTitle = nullptr;
  engine::AudioSource* m_audioMusicPlay = nullptr;
  engine::AudioSource* m_audioMusicOver = nullptr;
  int intCurrentMusic = 0;

  static void describe(engine::Describe<MusicPlayerScript>& d);
  void start() override;

  void PlayMusicTitle() { playTrack(0); }
  void PlayMusicPlay() { playTrack(1); }
  void PlayMusicOver() { playTrack(2); }
  void StopMusic();
  void PlayCurrentMusic();
  // The music volume setting changed: the playing track follows at once.
  void applyVolume();
  bool isPlayMusicTitle() const { return playing(m_audioMusicTitle); }
  bool isPlayMusicPlay() const { return playing(m_audioMusicPlay); }
  bool isPlayMusicOver() const { return playing(m_audioMusicOver); }
  void setCurrentMusic(int intMusic) {
    intCurrentMusic = intMusic;
    m_requestedMusic = -1;
  }

  static constexpr float kVolume = 0.25f;

 private:
  void playTrack(int track);
  // The track asked for last, started or not (-1: none since start or setCurrentMusic).
  int m_requestedMusic = -1;
  static bool playing(const engine::AudioSource* s) { return s && s->isPlaying(); }
};

}  // namespace peekshot::game
