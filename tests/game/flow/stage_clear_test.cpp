// The moment a picture is uncovered, in the countdown to the next stage, played in
// process on the real scenes: the picture completes through reveals where the hero would
// have flown, and the clear takes over.
#include <gtest/gtest.h>

#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/render/bitmap.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/image_codec.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/photo/slot_picture.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "game/shell/stage_clear_script.h"
#include "support/game_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

class StageClearTest : public test::GameFixture {
 protected:
  // The fixture's services decode on an inline pool: a picture is in by the next frame.
  StageClearTest() : loader(assets) { engine.scenes().setSource(&loader); }

  ZUVBoyScript& boy() { return *engine.findComponent<ZUVBoyScript>(); }
  MainGameScript& game() { return *engine.findComponent<MainGameScript>(); }
  StageClearScript& clear() { return *engine.findComponent<StageClearScript>(); }
  bool pending() {
    auto& g = game();
    return g.boolIsStage1 || g.boolIsStage2 || g.boolIsStage3 || g.boolIsStage4;
  }
  // Lets the play run until actors are about, then opens the picture everywhere but its
  // top strip, the way a play usually ends: the goal comes with a strip still covered.
  void playToTheGoal() {
    store.setInt(keys::kCoin1Up, 99);
    steps(90);
    ASSERT_FALSE(pending());
    for (float y = -320; y < 250 && !pending(); y += 20)
      for (float x = -320; x < 320 && !pending(); x += 20) boy().PointMask({x, y});
    ASSERT_TRUE(pending());
  }
  int actorsLeft() {
    int n = 0;
    for (const char* tag :
         {"Obstacle", "Point", "Enemy", "Enemy_Block", "Item", "Bullet_Player", "Bullet_Enemy"})
      n += static_cast<int>(engine.findWithTag(tag).size());
    return n + (engine.find("burst") ? 1 : 0);
  }
  bool heroDrawn() {
    for (Object* o : {&boy().object(), engine.find("PLAYER_CORE")})
      if (auto* r = o->get<SpriteRenderer>(); r && r->enabled()) return true;
    return false;
  }
  SceneLoader loader;
};

TEST_F(StageClearTest, ThePictureOpensWholeAndTheStageEmptiesBeforeTheNextStage) {
  open("Stage1");
  playToTheGoal();
  const int target = boy().intTarget, heroX = static_cast<int>(boy().floatX);
  EXPECT_EQ(target, boy().intMaxTarget);
  EXPECT_GT(boy().closedMaskPixels(), 0);
  EXPECT_GT(actorsLeft(), 0);
  const int64_t goal = engine.time().frame;
  int cleanFrom = -1;
  while (loadedNames().front() == "Stage1" && engine.time().frame < goal + 60) {
    int k = static_cast<int>(engine.time().frame - goal);
    bool clean = boy().closedMaskPixels() == 0 && actorsLeft() == 0 && !heroDrawn();
    if (clean && cleanFrom < 0) cleanFrom = k;
    if (cleanFrom >= 0) {
      EXPECT_TRUE(clean) << "frame " << k << " after the goal";
    }
    if (k > 0) {
      EXPECT_TRUE(clear().BANNER->activeSelf());
      // What the play reached stays as it was.
      EXPECT_EQ(boy().intTarget, target);
      EXPECT_EQ(static_cast<int>(boy().floatX), heroX);
      EXPECT_EQ(clear().intClosedPixels, boy().closedMaskPixels());
    }
    engine.step();
  }
  // The countdown keeps its 50 frames; the last 30 (and more) show nothing but the photo.
  EXPECT_EQ(engine.time().frame, goal + 50);
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Stage2"});
  ASSERT_GE(cleanFrom, 0);
  EXPECT_LE(cleanFrom, 20);
  EXPECT_EQ(store.getInt(keys::unlockStage(2), 0), 1);
  EXPECT_EQ(store.getInt(keys::roundSlot(1), -1), store.getInt(keys::content(1), -2));
}

TEST_F(StageClearTest, APauseAskedForDuringTheClearLeavesThePhotoInView) {
  open("Stage1");
  Button* pause = engine.find("BUTTON_PAUSE")->get<Button>();
  ASSERT_TRUE(pause->interactable);
  playToTheGoal();
  steps(3);
  // The button greys and takes no tap; the pause keys wait for the next play.
  EXPECT_FALSE(pause->interactable);
  EXPECT_FALSE(pause->click());
  for (Key k : {Key::Pause, Key::P}) {
    engine.input().key(k, true);
    engine.step();
    engine.input().beginFrame();
    engine.input().key(k, false);
    engine.step();
  }
  while (loadedNames().front() == "Stage1") {
    EXPECT_FALSE(game().PAUSE);
    EXPECT_EQ(engine.find("PAUSE_OVERLAY"), nullptr) << "the pause card is over the photo";
    engine.step();
  }
  // The next stage pauses as ever.
  steps(10);
  Button* next = engine.find("BUTTON_PAUSE")->get<Button>();
  ASSERT_TRUE(next->click());
  engine.step();
  EXPECT_TRUE(game().PAUSE);
  EXPECT_NE(engine.find("PAUSE_OVERLAY"), nullptr);
}

TEST_F(StageClearTest, AGameOverIsNoClear) {
  open("Stage1");
  steps(60);
  game().GameOver();
  steps(20);
  EXPECT_EQ(clear().intClearFrame, -1);
  EXPECT_FALSE(clear().BANNER->activeSelf());
  EXPECT_GT(boy().closedMaskPixels(), 0);
}

// A photo of a single colour, `side` pixels square, as a slot holds it.
std::string photo(const ImageCodec& codec, int side, uint8_t red) {
  Bitmap b;
  b.width = b.height = side;
  b.rgba.assign(static_cast<size_t>(side) * side * 4, 255);
  for (size_t i = 0; i < b.rgba.size(); i += 4) b.rgba[i] = red;
  return slot_picture::encode(codec, b);
}

TEST_F(StageClearTest, TheRoundsLastStageShowsTheFourPhotosOfTheRound) {
  const ImageCodec& codec = engine.services().image();
  // Stages 1 to 3 showed slots 5, 7 and 9 when they were cleared; slot 2 is left over.
  const int shown[] = {5, 7, 9};
  for (int n = 0; n < 3; ++n) {
    store.setString(keys::cameraImage(shown[n]), photo(codec, 10 + n, 40 * n));
    store.setInt(keys::roundSlot(n + 1), shown[n]);
  }
  store.setString(keys::cameraImage(2), photo(codec, 20, 200));
  open("Stage4");
  ASSERT_FALSE(clear().ROUND->activeSelf());
  playToTheGoal();
  const int own = store.getInt(keys::content(4), 0);  // this start's draw
  steps(25);
  ASSERT_TRUE(clear().ROUND->activeSelf());
  auto spriteOf = [&](int n) {
    Image* images[] = {clear().ROUND_1.get(), clear().ROUND_2.get(), clear().ROUND_3.get(),
                       clear().ROUND_4.get()};
    return images[n - 1]->sprite;
  };
  for (int n = 1; n <= 3; ++n) {
    ASSERT_NE(spriteOf(n), nullptr);
    EXPECT_EQ(spriteOf(n)->texture->width(), 9 + n) << "stage " << n;
  }
  // The last stage's own photo: its slot's picture when it holds one, else the built-in.
  ASSERT_NE(spriteOf(4), nullptr);
  if (own == 2) {
    EXPECT_EQ(spriteOf(4)->texture->width(), 20);
  } else if (own != 5 && own != 7 && own != 9) {
    EXPECT_EQ(spriteOf(4), assets.builtinSprite("content_default"));
  }
  EXPECT_EQ(store.getInt(keys::roundSlot(4), 0), own);
}

}  // namespace
}  // namespace peekshot::game
