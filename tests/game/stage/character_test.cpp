/*
 * Checks how a character glides to its target, which music it keeps going on the way, and how
 * looping restarts it. The fixture sets up one music player, and each character built by the
 * helper is wired to it and given three pictures before it is initialised. Stepping the engine
 * then drives glide, animation and music together, with boolIsInitail true for as long as the
 * glide lasts.
 */
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "game/audio/music_player_script.h"
#include "game/stage/character_script.h"
#include "stage_fixture.h"

namespace peekshot::test {

using namespace engine;
namespace {

using game::CharacterScript;

class CharacterTest : public StageFixture {
 protected:
  CharacterTest() {
    store.setInt(game::keys::kSound, 1);
    engine::Object& m = engine.createObject("MUSIC");
    music = &m.add<game::MusicPlayerScript>();
    music->audioMUSIC_TITLE = std::make_shared<StageClip>(60);
    music->audioMUSIC_OVER = std::make_shared<StageClip>(60);
    engine.initialise(m);
  }
  CharacterScript& character(float sx, float sy, float tx, float ty) {
    engine::Object& o = engine.createObject("CHARACTER");
    o.add<engine::SpriteRenderer>();
    auto& c = o.add<CharacterScript>();
    // spawnCharacter takes its arguments by axis (start x, target x, start y, target y), while
    // this helper takes the start point and then the target point.
    c.spawnCharacter(sx, tx, sy, ty);
    c.MUSIC_PLAYER.reset(music);
    for (int i = 0; i < 3; ++i)
      c.ANIMATIONS.push_back(engine::Sprite::create(nullptr, {0, 0, 1, 1}));
    engine.initialise(o);
    return c;
  }
  game::MusicPlayerScript* music = nullptr;
};

TEST_F(CharacterTest, GlidesByFixedStepsAndLandsExactlyOnTheTarget) {
  // Each axis moves 2.5 a frame and stops on its own: x runs 2.5, 5, 6 and is done in frame 3, y
  // runs 97.5, 95, 92.5, 90 and ends the glide in frame 4.
  auto& c = character(0, 100, 6, 90);
  engine.step();
  EXPECT_EQ(c.object().localPosition(), (engine::Vec3{2.5f, 97.5f, 0}));
  engine.step();
  EXPECT_TRUE(c.boolIsInitail);
  engine.step();  // 7.5 overshoots 6; 92.5 does not reach 90
  EXPECT_EQ(c.floatX, 6);
  EXPECT_EQ(c.floatY, 92.5f);
  engine.step();
  EXPECT_EQ(c.floatY, 90);
  EXPECT_FALSE(c.boolIsInitail);
}

TEST_F(CharacterTest, KeepsItsTrackPlayingWhileGlidingIncludingTheArrivalFrame) {
  struct Case {
    int track;
    bool over;
  };
  // Track 2 selects the game-over music; 0, 1 and the out-of-range-looking 7 all give the title
  // music.
  for (Case c : {Case{2, true}, Case{1, false}, Case{0, false}, Case{7, false}}) {
    SCOPED_TRACE(c.track);
    music->StopMusic();
    // Start equal to target: it arrives in its first frame and checks the music once.
    auto& ch = character(40, 40, 40, 40);
    ch.MUSIC_TRACK = c.track;
    engine.step();
    EXPECT_FALSE(ch.boolIsInitail);
    EXPECT_EQ(music->isPlayMusicOver(), c.over);
    EXPECT_EQ(music->isPlayMusicTitle(), !c.over);
    // Resting, it makes no more music calls.
    music->StopMusic();
    engine.step();
    EXPECT_FALSE(music->isPlayMusicOver() || music->isPlayMusicTitle());
    ch.object().destroy();
  }
}

TEST_F(CharacterTest, LoopRestartsTheGlideAndTheAnimation) {
  auto& c = character(0, 0, 5, 0);
  c.LOOP = true;
  c.FRAME_DELAY = 1;
  engine.step();  // 2.5, picture 1
  engine.step();  // arrives at 5, picture 2
  EXPECT_FALSE(c.boolIsInitail);
  EXPECT_EQ(c.intFrame, 2);
  engine.step();  // restart: back at the start, the animation from its first picture
  EXPECT_TRUE(c.boolIsInitail);
  EXPECT_EQ(c.floatX, 0);
  // A single advance from picture 2 of three could not land on 1, so this shows that the animation
  // went back to 0 and then advanced within the same frame.
  EXPECT_EQ(c.intFrame, 1);
  EXPECT_EQ(c.object().get<engine::SpriteRenderer>()->sprite, c.ANIMATIONS[1]);
}

}  // namespace
}  // namespace peekshot::test
