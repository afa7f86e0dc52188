/*
 * Drives single obstacles and points frame by frame and checks their travel, their sideways sweep,
 * their removal and the moment a base obstacle asks for the next one. The loop is switched off, so
 * the release flag an obstacle raises on it stays up until the test clears it, and pausing goes
 * through the controller the loop refers to.
 */
#include <gtest/gtest.h>

#include "game/stage/obstacle_loop_script.h"
#include "game/stage/obstacle_script.h"
#include "game/stage/point_script.h"
#include "stage_fixture.h"

namespace peekshot::test {
namespace {

using game::ObstacleScript;
using game::PointScript;

// Obstacles and points against a loop that only answers isPause and takes the release.
class ObstacleTest : public StageFixture {
 protected:
  ObstacleTest() {
    loop = &make<game::ObstacleLoopScript>("STAGE_LOOP");
    loop->setEnabled(false);
    loop->SCRIPT_MAIN_GAME.reset(controller);
  }
  game::ObstacleLoopScript* loop = nullptr;
};

TEST_F(ObstacleTest, BaseObstacleReleasesTheNextOnceAtItsLineAndIsRemovedOnArrival) {
  for (bool base : {true, false}) {
    SCOPED_TRACE(base ? "base" : "not base");
    loop->boolIsSpawnObstacle = false;
    auto& o = make<ObstacleScript>();
    o.spawnObstacle(370, -370, 100, 100, 5, 5, 0, 0, true, base, loop);
    o.setSpawnXY(0, 0);
    // The reference turns false once the object is removed, so the test can tell when the fields
    // of `o` may still be read.
    engine::Ref<ObstacleScript> alive(&o);
    int releasedAt = 0;
    // At 5 a frame from 370 the obstacle reaches its line at 0 in frame 74 (370 - 74 * 5), stands
    // at -365 after frame 147 and arrives in frame 148.
    for (int f = 1; f < 148; ++f) {
      engine.step();
      ASSERT_TRUE(alive) << "frame " << f;
      if (loop->boolIsSpawnObstacle && !releasedAt) {
        releasedAt = f;
        loop->boolIsSpawnObstacle = false;  // the loop has taken it
      }
    }
    EXPECT_EQ(o.floatX, -365);
    EXPECT_EQ(releasedAt, base ? 74 : 0);
    EXPECT_FALSE(o.boolIsBaseObstacle);
    engine.step();  // arrives at -370 exactly
    EXPECT_FALSE(alive);
  }
}

TEST_F(ObstacleTest, SweepClimbsRestsAndReturnsShownOneFrameLate) {
  auto& o = make<ObstacleScript>();
  o.spawnObstacle(1000, -1000, 0, 0, 1, 1, 40, 3, true, false, loop);
  // 3, 6 … 39, clamped to 40, 19 frames unchanged, back by 3 to 1, clamped to 0, rest.
  std::vector<float> expected;
  for (float v = 3; v < 40; v += 3) expected.push_back(v);
  expected.insert(expected.end(), 20, 40);
  for (float v = 37; v > 0; v -= 3) expected.push_back(v);
  expected.insert(expected.end(), 20, 0);
  expected.push_back(3);
  float shown = 0;
  // The position is compared with the value of the frame before, because the sweep advances after
  // the object has been placed.
  for (size_t f = 0; f < expected.size(); ++f) {
    engine.step();
    EXPECT_EQ(o.object().localPosition().y, shown) << "frame " << f + 1;
    EXPECT_EQ(o.floatRepeat, expected[f]) << "frame " << f + 1;
    shown = o.floatRepeat;
  }
}

TEST_F(ObstacleTest, VerticalScrollingSweepsAcrossAndReleasesOnY) {
  auto& o = make<ObstacleScript>();
  o.spawnObstacle(50, 50, 576, -576, 5, 5, 40, 3, false, true, loop);
  o.setSpawnXY(0, 160);
  steps(2);
  // Two steps down give 576 - 10 = 566, while x shows only the first sweep step, 50 + 3.
  EXPECT_EQ(o.object().localPosition(), (engine::Vec3{53, 566, -1}));
  // One frame earlier y is 161, still above the line at 160.
  steps(82);  // 576 - 84 * 5 = 156: at or below the line
  EXPECT_TRUE(loop->boolIsSpawnObstacle);
  EXPECT_FALSE(o.boolIsBaseObstacle);
}

TEST_F(ObstacleTest, PointLandsExactlyWhenTheStepOvershootsAndIsRemovedThatFrame) {
  auto& p = make<PointScript>();
  p.spawnPoint(10, -10, 0, 0, 15, 15, 0, 0, true, loop);
  engine::Ref<PointScript> alive(&p);
  engine.step();
  EXPECT_EQ(p.floatX, -5);
  EXPECT_EQ(p.floatRepeat, 0);
  ASSERT_TRUE(alive);
  engine.step();  // lands on -10 and is removed
  EXPECT_FALSE(alive);
}

TEST_F(ObstacleTest, PauseFreezesTravelSweepAndRelease) {
  auto& o = make<ObstacleScript>();
  // One step short of the line at 0, so a single frame that slipped through the pause would raise
  // the release flag.
  o.spawnObstacle(5, -100, 0, 0, 5, 5, 40, 3, true, true, loop);
  auto& p = make<PointScript>();
  p.spawnPoint(200, -100, 0, 0, 5, 5, 0, 0, true, loop);
  controller->PAUSE = true;
  steps(10);
  EXPECT_EQ(o.floatX, 5);
  EXPECT_EQ(o.floatRepeat, 0);
  EXPECT_EQ(p.floatX, 200);
  EXPECT_FALSE(loop->boolIsSpawnObstacle);
  controller->PAUSE = false;
  engine.step();
  EXPECT_EQ(o.floatX, 0);
  EXPECT_EQ(o.floatRepeat, 3);
  EXPECT_EQ(p.floatX, 195);
  EXPECT_TRUE(loop->boolIsSpawnObstacle);
}

TEST_F(ObstacleTest, WithoutAStageLoopAnActorStandsStill) {
  auto& o = make<ObstacleScript>();
  o.spawnObstacle(100, -100, 0, 0, 5, 5, 0, 0, true, true, nullptr);
  steps(5);
  EXPECT_EQ(o.floatX, 100);
  EXPECT_EQ(o.object().localPosition(), (engine::Vec3{100, 0, -1}));
}

}  // namespace
}  // namespace peekshot::test
