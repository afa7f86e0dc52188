#include <gtest/gtest.h>

#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/ui/slider.h"
#include "game/pilot/demo_pilot.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "support/game_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

// A whole stage played through the pointer: the pilot drags the hero along a covering
// path, firing, until the picture is 90 % open and the next stage opens.
class StageCompletionTest : public test::GameFixture {
 protected:
  StageCompletionTest() : loader(assets) { engine.scenes().setSource(&loader); }
  engine::SceneLoader loader;
};

TEST_F(StageCompletionTest, CoveringDragCompletesStageOneIntoStageTwo) {
  store.setInt(keys::kCoin1Up, 99);  // the enemies may not end the run early
  open("Stage1");
  DemoPilot pilot(engine);
  int64_t completedAt = -1;
  int lastTarget = 0;
  for (int frame = 0; frame < 4000 && completedAt < 0; ++frame) {
    engine.input().beginFrame();
    pilot.drive();
    engine.step();
    auto* boy = engine.findComponent<ZUVBoyScript>();
    ASSERT_NE(boy, nullptr);
    EXPECT_GE(boy->intTarget, lastTarget);  // pixels only ever open
    lastTarget = boy->intTarget;
    if (engine.findComponent<MainGameScript>()->boolIsStage2) completedAt = engine.time().frame;
  }
  ASSERT_GT(completedAt, 0) << "the stage did not complete";
  auto* boy = engine.findComponent<ZUVBoyScript>();
  EXPECT_EQ(boy->intTarget, 235929);
  EXPECT_EQ(boy->intTarget, boy->intMaxTarget);
  EXPECT_FLOAT_EQ(engine.find("STAGE_PROGRESS")->get<engine::Slider>()->value(), 1.0f);
  EXPECT_TRUE(engine.findComponent<MainGameScript>()->STOP);
  EXPECT_EQ(store.getInt(keys::unlockStage(2), 0), 1);
  while (loadedNames().front() == "Stage1" && engine.time().frame < completedAt + 60) {
    engine.input().beginFrame();
    engine.step();
  }
  EXPECT_EQ(engine.time().frame, completedAt + 50);
  EXPECT_EQ(loadedNames(), std::vector<std::string>{"Stage2"});
}

}  // namespace
}  // namespace peekshot::game
