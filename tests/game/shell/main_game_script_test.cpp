/*
 * Checks the script that runs through the game's scenes: first-start seeding, the draw of content
 * slots, score limits, the sound switch, scene changes, and the music and sound players it refers
 * to. The scenes named in the fixture are built alike, so differences between them come from the
 * scene name. The startup work happens on opening and in the first frame, so tests fill the store
 * and set the reset and clear flags before open(), call step(), and then read the store back.
 * Scene changes are followed through the loaded names and the "Destroy" lines in the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/data/asset_store.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/audio/music_player_script.h"
#include "game/audio/sound_player_script.h"
#include "game/photo/slot_picture.h"
#include "game/prefs/preference_keys.h"
#include "game/prefs/stored_preferences.h"
#include "game/shell/main_game_script.h"
#include "support/game_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

using engine::Object;

class MainGameTest : public test::GameFixture {
 protected:
  // The scene builders run at open(), not here, so they see the sprites created below them and the
  // flags a test sets later. The two sprites look the same; tests tell them apart as separate
  // objects.
  MainGameTest() {
    for (const char* name : {"Intro", "Stage", "Stage1", "Stage2", "Over", "Share", "Menu"})
      scenes.add(name, [this](engine::Engine& e, engine::Scene& s) { build(e, s); });
    on = engine::Sprite::create(std::make_shared<engine::Texture>(4, 4), {0, 0, 4, 4});
    off = engine::Sprite::create(std::make_shared<engine::Texture>(4, 4), {0, 0, 4, 4});
  }
  // Creates the music, sound, button and main objects and connects them before any is initialised,
  // so the main script finds its references in place. The 20 s tracks outlast the tests that
  // listen to them, while the 0.5 s attack clip is short enough to run out within one.
  void build(engine::Engine& e, engine::Scene& s) {
    Object& music = e.createObject("MUSIC", &s);
    auto& m = music.add<MusicPlayerScript>();
    m.audioMUSIC_TITLE = clip(20);
    m.audioMUSIC_PLAY = clip(20);
    m.audioMUSIC_OVER = clip(20);
    Object& sound = e.createObject("SOUND", &s);
    auto& fx = sound.add<SoundPlayerScript>();
    fx.audioSOUND_ATTACK = clip(0.5);
    Object& button = e.createObject("BUTTON_SOUND", &s);
    button.add<engine::Image>();
    Object& main = e.createObject("MAIN_GAME", &s);
    auto& game = main.add<MainGameScript>();
    game.SPRITE_BUTTON_SOUND_ON = on;
    game.SPRITE_BUTTON_SOUND_OFF = off;
    game.MUSIC_PLAYER.reset(&m);
    game.SOUND_PLAYER.reset(&fx);
    game.RESET_DATA = resetData;
    game.CLEAR_DATA = clearData;
    for (Object* o : {&music, &sound, &button, &main}) e.initialise(*o);
  }
  MainGameScript& game() { return *engine.findComponent<MainGameScript>(); }
  engine::SpriteRef soundSprite() {
    return engine.find("BUTTON_SOUND")->get<engine::Image>()->sprite;
  }
  // Counts the log lines that read exactly "Destroy". The scene change tests expect one, which
  // shows that the old scene was torn down once and not again in later frames.
  int destroyLines() {
    int n = 0;
    for (auto& l : engine.log().all()) n += l == "Destroy";
    return n;
  }
  engine::SpriteRef on, off;
  bool resetData = false, clearData = false;
};

TEST_F(MainGameTest, FirstStartSeedsThenDrawsFourDistinctContentSlots) {
  open("Intro");
  engine.step();
  EXPECT_EQ(store.getInt(keys::kInitial, 0), 1);
  EXPECT_EQ(store.getInt(keys::kSound, 0), 1);
  EXPECT_EQ(store.getInt(keys::unlockStage(1), 0), 1);
  // The default of -1 tells a stored 0 from a missing key: stage 4 must be written as locked, not
  // just left out.
  EXPECT_EQ(store.getInt(keys::unlockStage(4), -1), 0);
  // Seeding leaves these two keys alone, so they must still be absent after the first start.
  EXPECT_FALSE(store.hasKey(keys::kCoin1Up));
  EXPECT_FALSE(store.hasKey(keys::kCameraImageCount));
  std::set<int> slots;
  for (int n = 1; n <= 4; ++n) {
    int v = store.getInt(keys::content(n), 0);
    EXPECT_GE(v, 1);
    EXPECT_LE(v, 12);
    slots.insert(v);
  }
  // A set drops duplicates, so four entries mean four different slots.
  EXPECT_EQ(slots.size(), 4u);
  EXPECT_EQ(soundSprite(), on);
}

// The draw with the setting on: the user's own photos first (any slot whose picture is
// not the built-in one), then the plain draw among the rest. With it off, or with no own
// photo, the draw is the plain one, draw for draw.
TEST_F(MainGameTest, OwnPhotosFirstDrawsTheUsersPhotosBeforeTheRest) {
  // Runs one complete start with a fresh store and returns the slots drawn for contents 1 to 4.
  // The initial flag is set so that first-start seeding stays out of it, and the generator is
  // reseeded just before open() so that equal seeds can be compared.
  auto drawWith = [&](bool setting, const std::vector<int>& own, uint64_t seed) {
    store.deleteAll();
    store.setInt(keys::kInitial, 1);
    std::string builtin =
        slot_picture::encode(engine.services().image(), *assets.builtinTexture("photo_default"));
    // Every slot first holds the built-in photo in its encoded form. Any other text then counts as
    // an own photo, so the plain words written for the own slots are enough and need not decode.
    for (int n = 1; n <= 12; ++n) store.setString(keys::cameraImage(n), builtin);
    for (int n : own) store.setString(keys::cameraImage(n), "own photo " + std::to_string(n));
    if (setting) store.setInt(keys::kOwnPhotosFirst, 1);
    engine.random().reseed(seed);
    open("Intro");
    engine.step();
    std::vector<int> slots;
    for (int n = 1; n <= 4; ++n) slots.push_back(store.getInt(keys::content(n), 0));
    return slots;
  };
  struct Case {
    std::vector<int> own;
    size_t ownDrawn;  // how many of the four are own photos
  };
  // The expected number is the count of own photos, at most four: six own photos still fill just
  // the four places. Five seeds keep one lucky draw from passing the test.
  for (const Case& c : {Case{{}, 0}, Case{{3}, 1}, Case{{2, 11}, 2}, Case{{1, 4, 6, 9}, 4},
                        Case{{1, 4, 6, 9, 10, 12}, 4}})
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
      std::vector<int> slots = drawWith(true, c.own, seed);
      SCOPED_TRACE("own " + std::to_string(c.own.size()) + ", seed " + std::to_string(seed));
      EXPECT_EQ(std::set<int>(slots.begin(), slots.end()).size(), 4u);
      for (int v : slots) {
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 12);
      }
      size_t drawn = 0;
      for (int v : slots) drawn += std::count(c.own.begin(), c.own.end(), v) > 0;
      EXPECT_EQ(drawn, c.ownDrawn);
      // The own photos come first: stage 1 here, outside a play scene.
      for (size_t i = 0; i < c.ownDrawn; ++i)
        EXPECT_TRUE(std::count(c.own.begin(), c.own.end(), slots[i])) << "stage " << i + 1;
      if (c.own.empty()) {
        // The second start wipes the store, but the first result is already copied into slots.
        // Equal lists show that the setting uses up no extra random numbers when there is no own
        // photo.
        EXPECT_EQ(slots, drawWith(false, {}, seed));
      }
    }
  // Off, own photos have no say: the plain draw.
  EXPECT_EQ(drawWith(false, {3}, 7), drawWith(false, {}, 7));
  // In a play scene the stage about to be played gets the first own photo.
  StoredPreferences::randomContent(store, engine.random(), {5}, 3);
  // Slot 5 is the single own photo and stage 3 the one to be played, so content 3 gets it rather
  // than content 1.
  EXPECT_EQ(store.getInt(keys::content(3), 0), 5);
}

TEST_F(MainGameTest, InfoTextGainsTheScreenSizeAsOneLine) {
  engine.setScreen({1080, 1920});
  scenes.add("Info", [this](engine::Engine& e, engine::Scene& s) {
    build(e, s);
    Object& info = e.createObject("INFO", &s);
    info.add<engine::Text>().text = "SCREEN\n";
    // build() has already initialised the main object, but its first frame is still to come, so a
    // reference set here is in time for the text to be extended.
    e.find("MAIN_GAME")->get<MainGameScript>()->UI_INFO.reset(info.get<engine::Text>());
    e.initialise(info);
  });
  open("Info");
  engine.step();
  EXPECT_EQ(engine.find("INFO")->get<engine::Text>()->text, "SCREEN\n1080 1920\n");
}

TEST_F(MainGameTest, ScoreIsCappedAndTheHiScoreFollows) {
  open("Intro");
  engine.step();
  // Ten points below the cap, so adding 100 has to stop at the cap. The high score starts level
  // with the score and must follow it, in the fields and in the store.
  game().intScore = game().intHiScore = keys::kMaxScore - 10;
  game().addScore(100);
  EXPECT_EQ(game().getScore(), keys::kMaxScore);
  EXPECT_EQ(game().getHiScore(), keys::kMaxScore);
  EXPECT_EQ(store.getInt(keys::kScore, 0), keys::kMaxScore);
  EXPECT_EQ(store.getInt(keys::kHiScore, 0), keys::kMaxScore);
  game().addScore(INT32_MAX);  // no overflow on the way to the cap
  EXPECT_EQ(game().getScore(), keys::kMaxScore);
}

TEST_F(MainGameTest, ClearDataResetsScoreAndLevelButKeepsTheHiScoreAndSlots) {
  engine::MemoryPreferenceStore& s = store;
  // Marks the store as already seeded, so the changes seen below come from the clear flag and not
  // from a first start.
  s.setInt(keys::kInitial, 1);
  s.setInt(keys::kScore, 500);
  s.setInt(keys::kLevel, 3);
  s.setInt(keys::kHiScore, 900);
  s.setString(keys::cameraImage(3), "slot");
  clearData = true;
  open("Intro");
  engine.step();
  EXPECT_EQ(game().getScore(), 0);
  EXPECT_EQ(game().getHiScore(), 900);
  // Read with a default of -1, so 0 means that the level was written back and not removed.
  EXPECT_EQ(s.getInt(keys::kLevel, -1), 0);
  EXPECT_EQ(s.getString(keys::cameraImage(3)), "slot");
}

TEST_F(MainGameTest, ResetDataReseedsEveryStartAndKeepsSlots) {
  // The store looks seeded, yet the reset flag must seed it again: stage 3 is locked once more,
  // while the extra lives and the saved photos survive.
  store.setInt(keys::kInitial, 1);
  store.setInt(keys::unlockStage(3), 1);
  store.setInt(keys::kCoin1Up, 4);
  store.setString(keys::cameraImage(1), "slot");
  resetData = true;
  open("Intro");
  engine.step();
  EXPECT_EQ(store.getInt(keys::unlockStage(3), -1), 0);
  EXPECT_EQ(store.getInt(keys::kCoin1Up, 0), 4);
  EXPECT_EQ(store.getString(keys::cameraImage(1)), "slot");
}

TEST_F(MainGameTest, SoundOtherThanOneIsOffAndTheButtonTurnsItOn) {
  store.setInt(keys::kInitial, 1);
  // Any value but 1 counts as off, so a press here must store 1 and not simply flip what was
  // there.
  store.setInt(keys::kSound, 2);
  open("Intro");
  engine.step();
  EXPECT_EQ(soundSprite(), off);
  game().OnButtonSoundPressed();
  EXPECT_EQ(store.getInt(keys::kSound, 0), 1);
  EXPECT_EQ(soundSprite(), on);
  // No track was ever started: the title track comes.
  EXPECT_TRUE(engine.findComponent<MusicPlayerScript>()->isPlayMusicTitle());
  game().OnButtonSoundPressed();
  EXPECT_EQ(store.getInt(keys::kSound, 1), 0);
  EXPECT_FALSE(engine.findComponent<MusicPlayerScript>()->isPlayMusicTitle());
}

TEST_F(MainGameTest, BackKeyQuitsOnTheTitleAndElsewhereReloadsItAlone) {
  open("Stage1");
  engine.step();
  // The game is already over when Back is pressed, and the title must still end up as the one
  // loaded scene.
  game().GameOver();
  engine.step();
  engine.input().key(engine::Key::Back, true);
  engine.step();
  engine.input().beginFrame();
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Intro"});
  EXPECT_EQ(destroyLines(), 1);
  EXPECT_FALSE(engine.quitRequested());
  engine.step();
  // Quitting takes a press of its own: the key is released and pressed again in separate input
  // frames, so the press that left the stage is not the one that quits.
  engine.input().key(engine::Key::Back, false);
  engine.input().beginFrame();
  engine.input().key(engine::Key::Back, true);
  engine.step();
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(MainGameTest, CountdownOpensTheSceneAfterFiftyFramesEvenWhilePaused) {
  open("Stage1");
  engine.step();
  game().Stage2();
  EXPECT_TRUE(game().STOP);
  // The unlock is stored at once, before the countdown has run, so it does not depend on the next
  // scene being reached.
  EXPECT_EQ(store.getInt(keys::unlockStage(2), 0), 1);
  game().OnButtonPausePressed();
  // After 49 frames the old scene is still there and the 50th opens the next one; pausing in
  // between must not hold the countdown up.
  steps(49);
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Stage1"});
  engine.step();
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Stage2"});
  EXPECT_EQ(destroyLines(), 1);
  // A few more frames show that the countdown ended with the change and does not open another
  // scene.
  steps(3);
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Stage2"});
}

TEST_F(MainGameTest, StageButtonIndexOutsideTwoToFourOpensStageOne) {
  for (int index : {0, 5, -1, 1}) {
    // Every index starts again from the stage list, since the previous pass has left it for
    // Stage1.
    open("Stage");
    engine.step();
    game().OnButtonStagePressed(index);
    engine.step();
    EXPECT_EQ(loadedNames(), std::vector<std::string>{"Stage1"}) << index;
  }
}

TEST_F(MainGameTest, MusicReplaysTheLastStartedTrackAndObeysTheSwitch) {
  open("Intro");
  engine.step();
  auto& music = *engine.findComponent<MusicPlayerScript>();
  music.PlayMusicOver();
  music.StopMusic();
  EXPECT_FALSE(music.isPlayMusicOver());
  // Stopping does not forget the track, so the last one started comes back.
  music.PlayCurrentMusic();
  EXPECT_TRUE(music.isPlayMusicOver());
  music.PlayMusicPlay();  // beside the running track, not instead of it
  EXPECT_TRUE(music.isPlayMusicOver());
  EXPECT_EQ(music.intCurrentMusic, 1);
  // 3 is a value that belongs to none of the three tracks, so playing the current music must stay
  // silent.
  music.setCurrentMusic(3);
  music.StopMusic();
  music.PlayCurrentMusic();
  EXPECT_FALSE(music.isPlayMusicTitle() || music.isPlayMusicPlay() || music.isPlayMusicOver());
  store.setInt(keys::kSound, 0);
  music.PlayMusicTitle();
  EXPECT_FALSE(music.isPlayMusicTitle());
  // With sound off the call is ignored completely: nothing plays, and the remembered track is not
  // replaced either.
  EXPECT_EQ(music.intCurrentMusic, 3);
}

TEST_F(MainGameTest, AnEleventhAttackSoundIsDroppedWhileTenPlay) {
  open("Intro");
  engine.step();
  auto& fx = *engine.findComponent<SoundPlayerScript>();
  for (int i = 0; i < 11; ++i) fx.PlaySoundAttack();
  // The count covers the whole audio device, so 10 also shows that nothing else is playing in this
  // scene.
  EXPECT_EQ(audio.playingCount(), 10);
  for (auto* p : fx.m_audioSoundAttacks) EXPECT_TRUE(p->isPlaying());
  // At 30 frames per second 0.5 s is 15 frames, and one more puts the clips past their end.
  steps(16);  // the 0.5 s clips end; the pool takes sounds again
  fx.PlaySoundAttack();
  EXPECT_EQ(audio.playingCount(), 1);
}

}  // namespace
}  // namespace peekshot::game
