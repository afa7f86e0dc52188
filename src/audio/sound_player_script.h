#pragma once

#include <array>

#include "platform/audio/audio_source.h"
#include "platform/core/component_type.h"
#include "platform/data/asset_store.h"

namespace peekshot::game {

// Five short effects. Attack, dead and hit can overlap in a busy stage and each has a
// fixed pool of ten players; a sound that finds its pool busy is dropped, never cutting a
// playing one. Orb and button have one player each.
class SoundPlayerScript : public platform::Component {
 public:
  static constexpr size_t kPoolSize = 10;
  using Pool = std::array<platform::AudioSource*, kPoolSize>;

  platform::AudioClipRef audioSOUND_ATTACK;
  platform::AudioClipRef audioSOUND_DEAD;
  platform::AudioClipRef audioSOUND_HIT;
  platform::AudioClipRef audioSOUND_ORB;
  platform::AudioClipRef audioSOUND_BUTTON;
  Pool m_audioSoundAttacks{};
  Pool m_audioSoundDeads{};
  Pool m_audioSoundHits{};
  platform::AudioSource* m_audioSoundOrb = nullptr;
  platform::AudioSource* m_audioSoundButton = nullptr;

  static void describe(platform::Describe<SoundPlayerScript>& d);
  void start() override;

  void PlaySoundAttack() { playPooled(m_audioSoundAttacks, audioSOUND_ATTACK, kAttackVolume); }
  void PlaySoundHit() { playPooled(m_audioSoundHits, audioSOUND_HIT, kHitVolume); }
  void PlaySoundDead() { playPooled(m_audioSoundDeads, audioSOUND_DEAD, -1); }
  void PlaySoundOrb() { playSingle(m_audioSoundOrb, audioSOUND_ORB); }
  void PlaySoundButton() { playSingle(m_audioSoundButton, audioSOUND_BUTTON); }

  static constexpr float kHitVolume = 0.25f;
  static constexpr float kAttackVolume = kHitVolume / 10;

 private:
  // A negative volume leaves the player's volume as it is.
  void playPooled(Pool& pool, const platform::AudioClipRef& clip, float volume);
  void playSingle(platform::AudioSource* player, const platform::AudioClipRef& clip);
};

}  // namespace peekshot::game
