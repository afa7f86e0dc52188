/*
 * Plays three looping music tracks, each on its own audio source: 0 is the title, 1 is play, 2 is
 * over. A request is remembered even while the sound is off, so PlayCurrentMusic can start it once
 * the sound is on.
 */
#include "game/audio/music_player_script.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/prefs/stored_preferences.h"

namespace peekshot::game {

using engine::AudioSource;

void MusicPlayerScript::describe(engine::Describe<MusicPlayerScript>& d) {
  d.field("audioMUSIC_TITLE", &MusicPlayerScript::audioMUSIC_TITLE);
  d.field("audioMUSIC_PLAY", &MusicPlayerScript::audioMUSIC_PLAY);
  d.field("audioMUSIC_OVER", &MusicPlayerScript::audioMUSIC_OVER);
  d.field("intCurrentMusic", &MusicPlayerScript::intCurrentMusic);
  d.method("PlayMusicTitle", &MusicPlayerScript::PlayMusicTitle);
  d.method("PlayMusicPlay", &MusicPlayerScript::PlayMusicPlay);
  d.method("PlayMusicOver", &MusicPlayerScript::PlayMusicOver);
  d.method("StopMusic", &MusicPlayerScript::StopMusic);
  d.method("PlayCurrentMusic", &MusicPlayerScript::PlayCurrentMusic);
}

void MusicPlayerScript::start() {
  m_audioMusicTitle = addPlayer();
  m_audioMusicPlay = addPlayer();
  m_audioMusicOver = addPlayer();
  intCurrentMusic = 0;
  // Here -1 means that nothing has been asked for yet; PlayCurrentMusic then falls back to
  // intCurrentMusic.
  m_requestedMusic = -1;
}

// `track` must be 0 to 2, as it indexes both arrays unchecked. Only that track's own player is
// stopped; the others are left as they are.
void MusicPlayerScript::playTrack(int track) {
  m_requestedMusic = track;
  if (!soundOn()) return;
  AudioSource* players[] = {m_audioMusicTitle, m_audioMusicPlay, m_audioMusicOver};
  const engine::AudioClipRef* clips[] = {&audioMUSIC_TITLE, &audioMUSIC_PLAY, &audioMUSIC_OVER};
  AudioSource* player = players[track];
  // A call before start has made the players has nothing to play on.
  if (!player) return;
  if (player->isPlaying()) player->stop();
  player->loop = true;
  startClip(*player, *clips[track], kVolume * StoredPreferences::musicVolume(engine().store()));
  // Reached only when a track really starts, unlike m_requestedMusic, which is set on every call.
  intCurrentMusic = track;
}

void MusicPlayerScript::applyVolume() {
  // The same product as in playTrack, so a changed setting reaches a running track without
  // restarting it.
  float volume = kVolume * StoredPreferences::musicVolume(engine().store());
  for (AudioSource* p : {m_audioMusicTitle, m_audioMusicPlay, m_audioMusicOver})
    if (p) p->setVolume(volume);
}

void MusicPlayerScript::StopMusic() {
  // Both track numbers are kept, so PlayCurrentMusic can start the same track again.
  for (AudioSource* p : {m_audioMusicTitle, m_audioMusicPlay, m_audioMusicOver})
    if (p && p->isPlaying()) p->stop();
}

void MusicPlayerScript::PlayCurrentMusic() {
  if (!soundOn()) return;
  // A track asked for is at least as recent as the one last started (starting is asking).
  int track = m_requestedMusic >= 0 ? m_requestedMusic : intCurrentMusic;
  // intCurrentMusic is also a scene field and may hold any number, so the range is checked before
  // it is used as an index.
  if (track >= 0 && track <= 2) playTrack(track);
}

}  // namespace peekshot::game
