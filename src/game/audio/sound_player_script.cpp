/*
 * Plays the short sound effects through audio players that start() creates once. A play method
 * checks the sound switch, looks for a player that is not busy and starts the clip on it; a
 * request that finds none is dropped. Effects that may overlap search a pool, the others have a
 * single player. start() has to run first, because null players are passed over in silence.
 */
#include "game/audio/sound_player_script.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/prefs/stored_preferences.h"

namespace peekshot::game {

using engine::AudioSource;

void SoundPlayerScript::describe(engine::Describe<SoundPlayerScript>& d) {
  d.field("audioSOUND_ATTACK", &SoundPlayerScript::audioSOUND_ATTACK);
  d.field("audioSOUND_DEAD", &SoundPlayerScript::audioSOUND_DEAD);
  d.field("audioSOUND_HIT", &SoundPlayerScript::audioSOUND_HIT);
  d.field("audioSOUND_ORB", &SoundPlayerScript::audioSOUND_ORB);
  d.field("audioSOUND_BUTTON", &SoundPlayerScript::audioSOUND_BUTTON);
  d.field("audioSOUND_KILL", &SoundPlayerScript::audioSOUND_KILL);
  d.field("audioSOUND_HURT", &SoundPlayerScript::audioSOUND_HURT);
  d.field("audioSOUND_LIFE", &SoundPlayerScript::audioSOUND_LIFE);
  d.field("audioSOUND_CLEAR", &SoundPlayerScript::audioSOUND_CLEAR);
  d.method("PlaySoundAttack", &SoundPlayerScript::PlaySoundAttack);
  d.method("PlaySoundHit", &SoundPlayerScript::PlaySoundHit);
  d.method("PlaySoundDead", &SoundPlayerScript::PlaySoundDead);
  d.method("PlaySoundOrb", &SoundPlayerScript::PlaySoundOrb);
  d.method("PlaySoundButton", &SoundPlayerScript::PlaySoundButton);
  d.method("PlaySoundKill", &SoundPlayerScript::PlaySoundKill);
  d.method("PlaySoundHurt", &SoundPlayerScript::PlaySoundHurt);
  d.method("PlaySoundLife", &SoundPlayerScript::PlaySoundLife);
  d.method("PlaySoundClear", &SoundPlayerScript::PlaySoundClear);
}

// Makes 35 players: three pools of ten, filled side by side, and five single ones.
void SoundPlayerScript::start() {
  for (size_t i = 0; i < kPoolSize; ++i) {
    m_audioSoundAttacks[i] = addPlayer();
    m_audioSoundDeads[i] = addPlayer();
    m_audioSoundHits[i] = addPlayer();
  }
  m_audioSoundOrb = addPlayer();
  m_audioSoundButton = addPlayer();
  m_audioSoundHurt = addPlayer();
  m_audioSoundLife = addPlayer();
  m_audioSoundClear = addPlayer();
}

// Takes the first idle player in the pool. Kills and hits draw on the same ten, so together they
// can use it up. A negative volume counts as 1.0 before scaling: with an effects volume of 0.5,
// attack's 0.025 becomes 0.0125, and dead's -1 becomes 0.5.
void SoundPlayerScript::playPooled(Pool& pool, const engine::AudioClipRef& clip, float volume) {
  if (!soundOn()) return;
  for (AudioSource* player : pool) {
    if (!player || player->isPlaying()) continue;
    // The scene's own loudness for this effect, scaled by the player's effects volume.
    startClip(*player, clip,
              (volume >= 0 ? volume : 1.0f) * StoredPreferences::effectsVolume(engine().store()));
    return;
  }
}

void SoundPlayerScript::playSingle(AudioSource* player, const engine::AudioClipRef& clip,
                                   float volume) {
  if (!soundOn()) return;
  // A repeat during playback is ignored; it does not restart the clip.
  if (!player || player->isPlaying()) return;
  startClip(*player, clip,
            (volume >= 0 ? volume : 1.0f) * StoredPreferences::effectsVolume(engine().store()));
}

}  // namespace peekshot::game
