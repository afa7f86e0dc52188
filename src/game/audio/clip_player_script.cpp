/*
 * Adds audio sources to the component's own object and starts clips on them; startClip does not
 * look at the sound setting, so callers must test soundOn first.
 */
#include "game/audio/clip_player_script.h"

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "game/prefs/stored_preferences.h"

namespace peekshot::game {

engine::AudioSource* ClipPlayerScript::addPlayer() {
  return &object().add<engine::AudioSource>();
}

bool ClipPlayerScript::soundOn() const {
  return StoredPreferences::soundOn(engine().store());
}

void ClipPlayerScript::startClip(engine::AudioSource& player, const engine::AudioClipRef& clip,
                                 float volume) {
  player.clip = clip;
  player.volume = volume;
  player.play();
}

}  // namespace peekshot::game
