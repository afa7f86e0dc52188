/*
 * Plays the real scenes through simulated taps and back presses, then checks which scene is
 * loaded, that one controller lives in it, and when a quit is requested. Each press or release
 * passes through frame(), which feeds the input and steps the engine once, while steps() lets idle
 * time pass. Destroy lines in the engine's log show what each scene change tore down.
 */
#include <gtest/gtest.h>

#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "support/game_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

// The real scenes, walked the way a player taps through them.
class SceneFlowTest : public test::GameFixture {
 protected:
  SceneFlowTest() : loader(assets) { engine.scenes().setSource(&loader); }

  // Press and release go into separate frames at the object's centre. A missing object ends only
  // this helper, so the test itself carries on.
  void tap(const std::string& name) {
    engine::Object* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name << " in " << loadedNames().front();
    engine::Vec2 p = engine.ui().screenCentreOf(*o);
    frame([&](engine::Input& in) { in.mouseButton(true, p); });
    frame([&](engine::Input& in) { in.mouseButton(false, p); });
    frame([](engine::Input&) {});  // the new scene's components start
  }
  void back() {
    frame([](engine::Input& in) { in.key(engine::Key::Back, true); });
    frame([](engine::Input& in) { in.key(engine::Key::Back, false); });
  }
  template <class Feed>
  void frame(Feed feed) {
    engine.input().beginFrame();
    feed(engine.input());
    engine.step();
  }
  // The count runs over the whole log, so it adds up across a test's scene changes.
  int destroyLines() {
    int n = 0;
    for (auto& l : engine.log().all()) n += l == "Destroy";
    return n;
  }
  int controllers() {
    int n = 0;
    for (auto& o : engine.objects()) n += o->get<MainGameScript>() != nullptr;
    return n;
  }
  void expectOnly(const std::string& scene) {
    EXPECT_EQ(loadedNames(), std::vector<std::string>{scene});
    EXPECT_EQ(controllers(), 1);
  }

  engine::SceneLoader loader;
};

TEST_F(SceneFlowTest, WalksTitleSelectStagesMenuAndBack) {
  open("Intro");
  steps(3);
  tap("BUTTON_PLAY");
  expectOnly("Stage");
  EXPECT_EQ(destroyLines(), 1);
  // Fresh data: only stage 1 can be pressed.
  EXPECT_TRUE(engine.find("BUTTON_STAGE_1")->get<engine::Button>()->interactable);
  EXPECT_FALSE(engine.find("BUTTON_STAGE_2")->get<engine::Button>()->interactable);
  // A tap on a locked stage must leave the select scene loaded.
  tap("BUTTON_STAGE_2");
  expectOnly("Stage");
  tap("BUTTON_PHOTO");
  expectOnly("Menu");
  tap("BUTTON_CLOSE");
  expectOnly("Stage");
  tap("BUTTON_STAGE_1");
  expectOnly("Stage1");
  EXPECT_EQ(destroyLines(), 5);  // a controller per change, and the menu
  steps(10);
  back();
  expectOnly("Intro");
  EXPECT_FALSE(engine.quitRequested());
  back();
  EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SceneFlowTest, UnlockedStagesOpenAndAStageCompletionOpensTheNextOnce) {
  open("Intro");
  engine.step();
  // Set before the tap that opens Stage, so the select scene comes up with stage 3 already usable.
  store.setInt(keys::unlockStage(3), 1);
  tap("BUTTON_PLAY");
  tap("BUTTON_STAGE_3");
  expectOnly("Stage3");
  engine.findComponent<MainGameScript>()->Stage4();
  // The change waits out a countdown: 49 steps still show Stage3 and the 50th opens Stage4. The
  // five steps after that prove no second change follows.
  steps(49);
  expectOnly("Stage3");
  engine.step();
  expectOnly("Stage4");
  steps(5);
  expectOnly("Stage4");
}

TEST_F(SceneFlowTest, AbsentUnlockKeysLeaveOnlyStageOneUsable) {
  store.setInt(keys::kInitial, 1);  // not a first run: nothing is seeded
  open("Stage");
  engine.step();
  auto& game = *engine.findComponent<MainGameScript>();
  for (int n = 1; n <= 4; ++n) {
    engine::Object* b = engine.find("BUTTON_STAGE_" + std::to_string(n));
    EXPECT_EQ(b->get<engine::Button>()->interactable, n == 1) << n;
    // Sprite 1 marks the usable button, sprite 0 the locked ones, here stages 2 to 4.
    EXPECT_EQ(b->get<engine::Image>()->sprite, game.SPRITE_BUTTON_STAGES[n == 1 ? 1 : 0]) << n;
  }
}

TEST_F(SceneFlowTest, GameOverLeadsToOverThenShareThenTheTitle) {
  open("Stage1");
  engine.step();
  engine.findComponent<MainGameScript>()->GameOver();
  // A game over is given the same 50 steps as a stage change.
  steps(50);
  expectOnly("Over");
  steps(2);
  tap("BUTTON_SHARE");
  expectOnly("Share");
  tap("BUTTON_RESTART");
  expectOnly("Intro");
}

}  // namespace
}  // namespace peekshot::game
