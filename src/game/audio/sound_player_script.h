#pragma once

#include <array>

#include "game/audio/clip_player_script.h"

namespace peekshot::game {

// Five short effects. Attack, dead and hit can overlap in a busy stage and each has a
// fixed pool of ten players; a sound that finds its pool busy is dropped, never cutting a
// playing one. Orb and button have one player each.
// Four more tell events apart: a kill (through the hit pool: kills overlap as hits do),
// the hero taking a hit, an extra life spent and a cleared stage (one player each, after
// the others). A scene that gives no clip for one of them hears the hit in its place
// (the clear stays silent).
class SoundPlayerScript : public ClipPlayerScript {
 public:
  static constexpr size_t kPoolSize = 10;
  using Pool = std::array<engine::AudioSource*, kPoolSize>;

  engine::AudioClipRef audioSOUND_ATTACK;
  engine::AudioClipRef audioSOUND_DEAD;
  engine::AudioClipRef audioSOUND_HIT;
  engine::AudioClipRef audioSOUND_ORB;
  engine::AudioClipRef audioSOUND_BUTTON;
  engine::AudioClipRef audioSOUND_KILL;
  engine::AudioClipRef audioSOUND_HURT;
  engine::AudioClipRef audioSOUND_LIFE;
  engine::AudioClipRef audioSOUND_CLEAR;
  Pool m_audioSoundAttacks{};
  Pool m_audioSoundDeads{};
  Pool m_audioSoundHits{};
  engine::AudioSource* m_audioSoundOrb = nullptr;
  engine::AudioSource* m_audioSoundButton = nullptr;
  engine::AudioSource* m_audioSoundHurt = nullptr;
  engine::AudioSource* m_audioSoundLife = nullptr;
  engine::AudioSource* m_audioSoundClear = nullptr;

  static void describe(engine::Describe<SoundPlayerScript>& d);
  void start() override;

  void PlaySoundAttack() { playPooled(m_audioSoundAttacks, audioSOUND_ATTACK, kAttackVolume); }
  void PlaySoundHit() { playPooled(m_audioSoundHits, audioSOUND_HIT, kHitVolume); }
  void PlaySoundDead() { playPooled(m_audioSoundDeads, audioSOUND_DEAD, -1); }
  void PlaySoundOrb() { playSingle(m_audioSoundOrb, audioSOUND_ORB); }
  void PlaySoundButton() { playSingle(m_audioSoundButton, audioSOUND_BUTTON); }
  void PlaySoundKill() { playPooled(m_audioSoundHits, orHit(audioSOUND_KILL), kHitVolume); }
  void PlaySoundHurt() { playSingle(m_audioSoundHurt, orHit(audioSOUND_HURT), kHitVolume * 2); }
  void PlaySoundLife() { playSingle(m_audioSoundLife, orHit(audioSOUND_LIFE)); }
  void PlaySoundClear() {
    if (audioSOUND_CLEAR) playSingle(m_audioSoundClear, audioSOUND_CLEAR);
  }

  static constexpr float kHitVolume = 0.25f;
  static constexpr float kAttackVolume = kHitVolume / 10;

 private:
  // A negative volume leaves the player's volume as it is.
  void playPooled(Pool& pool, const engine::AudioClipRef& clip, float volume);
  void playSingle(engine::AudioSource* player, const engine::AudioClipRef& clip, float volume = -1);
  const engine::AudioClipRef& orHit(const engine::AudioClipRef& clip) const {
    return clip ? clip : audioSOUND_HIT;
  }
};

}  // namespace peekshot::game
