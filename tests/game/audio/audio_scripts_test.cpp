#include <gtest/gtest.h>

#include "game/audio/music_player_script.h"
#include "game/audio/sound_player_script.h"
#include "game/prefs/preference_keys.h"
#include "support/game_fixture.h"

namespace peekshot::game {
namespace {

// Two scenes, each with its own music and sound players, as every scene of the game has.
class AudioScriptsTest : public test::GameFixture {
 protected:
  AudioScriptsTest() {
    for (const char* name : {"A", "B"})
      scenes.add(name, [this](engine::Engine& e, engine::Scene& s) {
        engine::Object& o = e.createObject("AUDIO", &s);
        auto& m = o.add<MusicPlayerScript>();
        m.audioMUSIC_TITLE = clip(20);
        m.audioMUSIC_PLAY = clip(20);
        m.audioMUSIC_OVER = clip(20);
        auto& fx = o.add<SoundPlayerScript>();
        fx.audioSOUND_BUTTON = clip(0.1);  // three frames
        e.initialise(o);
      });
    store.setInt(keys::kSound, 1);
  }
  MusicPlayerScript& music() { return *engine.findComponent<MusicPlayerScript>(); }
  SoundPlayerScript& sound() { return *engine.findComponent<SoundPlayerScript>(); }
};

TEST_F(AudioScriptsTest, ButtonClickIsHeardAfterItsSceneIsSwappedOut) {
  open("A");
  engine.step();
  music().PlayMusicTitle();
  sound().PlaySoundButton();
  ASSERT_EQ(audio.playingCount(), 2);
  open("B");  // the scene swap removes the pressed button's scene in the same frame
  EXPECT_EQ(audio.playingCount(), 1);  // the looping title track went with its scene
  steps(2);
  EXPECT_EQ(audio.playingCount(), 1);
  steps(2);
  EXPECT_EQ(audio.playingCount(), 0);
}

// The settings panel's volumes scale what the scenes ask for; the playing track follows a
// change at once.
TEST_F(AudioScriptsTest, SettingsVolumesScaleMusicAndEffects) {
  store.setInt(keys::kMusicVolume, 50);
  store.setInt(keys::kEffectsVolume, 40);
  open("A");
  engine.step();
  music().PlayMusicTitle();
  sound().PlaySoundButton();
  ASSERT_EQ(audio.playingCount(), 2);
  EXPECT_FLOAT_EQ(audio.volumeOf(1), MusicPlayerScript::kVolume * 0.5f);
  EXPECT_FLOAT_EQ(audio.volumeOf(2), 0.4f);
  store.setInt(keys::kMusicVolume, 100);
  music().applyVolume();
  EXPECT_FLOAT_EQ(audio.volumeOf(1), MusicPlayerScript::kVolume);
}

TEST_F(AudioScriptsTest, SoundTurnedOnInAMutedStageBringsTheStageTrack) {
  store.setInt(keys::kSound, 0);
  open("A");
  engine.step();
  music().PlayMusicPlay();  // the player's entry asks for the stage track every frame
  music().PlayMusicPlay();
  EXPECT_FALSE(music().isPlayMusicPlay());
  EXPECT_EQ(music().intCurrentMusic, 0);

  store.setInt(keys::kSound, 1);
  music().PlayCurrentMusic();
  EXPECT_TRUE(music().isPlayMusicPlay());
  EXPECT_FALSE(music().isPlayMusicTitle());
  EXPECT_EQ(music().intCurrentMusic, 1);

  // A track asked for after setCurrentMusic still wins; setCurrentMusic after one does.
  music().StopMusic();
  store.setInt(keys::kSound, 0);
  music().PlayMusicOver();
  music().setCurrentMusic(3);
  store.setInt(keys::kSound, 1);
  music().PlayCurrentMusic();
  EXPECT_EQ(audio.playingCount(), 0);
}

}  // namespace
}  // namespace peekshot::game
