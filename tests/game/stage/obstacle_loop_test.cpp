#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/random.h"
#include "game/stage/enemy1_script.h"
#include "game/stage/enemy2_script.h"
#include "game/stage/lane_draw.h"
#include "game/stage/obstacle_loop_script.h"
#include "game/stage/obstacle_script.h"
#include "game/stage/path_actors.h"
#include "game/stage/point_script.h"
#include "stage_fixture.h"

namespace peekshot::test {

using namespace engine;
namespace {

using game::ObstacleLoopScript;
using game::ObstacleScript;

class ObstacleLoopTest : public StageFixture {
 protected:
  // A loop on an object of its own, with the repo's templates and a 640 x 960 play area.
  ObstacleLoopScript& makeLoop() {
    auto& l = make<ObstacleLoopScript>("STAGE_LOOP");
    l.O_W = l.O_H = 96;
    l.E_W = l.E_H = 64;
    l.PREFAB_OBSTACLE = templ("obstacle");
    l.PREFAB_POINT = templ("point");
    l.PREFAB_ENEMY_1 = templ("enemy1");
    l.PREFAB_ENEMY_2 = templ("enemy2");
    l.PREFAB_ENEMY_BLOCK = templ("enemy_block");
    l.PREFAB_ITEM = templ("item");
    l.SCREEN_W = 640;
    l.SCREEN_H = 960;
    l.MIN_RANDOM_O_X = -200, l.MAX_RANDOM_O_X = 200;
    l.MIN_RANDOM_O_Y = -300, l.MAX_RANDOM_O_Y = 300;
    l.MIN_RANDOM_E_X = -250, l.MAX_RANDOM_E_X = 250;
    l.MIN_RANDOM_E_Y = -300, l.MAX_RANDOM_E_Y = 300;
    l.SPEED_X = l.SPEED_Y = 5;
    l.SCRIPT_ZUV_BOY.reset(player);
    l.SCRIPT_MAIN_GAME.reset(controller);
    player->floatHP = player->floatMaxHP = 3;
    return l;
  }
  // The loop starts inactive; the player switches it on once it has flown in.
  void activate(ObstacleLoopScript& l) {
    engine.step();
    l.setActive(true);
  }

  // Objects the last step attached under the loop.
  std::vector<engine::Object*> newUnder(const ObstacleLoopScript& l, engine::ObjectId after) {
    std::vector<engine::Object*> out;
    for (auto& o : engine.objects())
      if (o->id() > after && o->parent() == &l.object()) out.push_back(o.get());
    return out;
  }
  engine::ObjectId lastId() const { return engine.objects().back()->id(); }

  // A turn of the enemy phase: its active frame (1 = the first of the phase) and what it
  // attached under the loop.
  struct Wave {
    int frame = 0;
    std::vector<float> enemySpeeds, blockSpeeds;
    int items = 0;
  };
  struct EnemyPhase {
    std::vector<Wave> waves;
    int switchFrame = 0;  // the frame in which it gave way to the obstacle phase
  };
  EnemyPhase runEnemyPhase(ObstacleLoopScript& l) {
    EnemyPhase phase;
    for (int f = 1; f <= 2000; ++f) {
      int before = l.intSpawnCount;
      engine::ObjectId after = lastId();
      engine.step();
      if (l.intSpawnMode == ObstacleLoopScript::kObstacleMode) {
        phase.switchFrame = f;
        return phase;
      }
      if (l.intSpawnCount == before) continue;
      Wave w;
      w.frame = f;
      for (engine::Object* o : newUnder(l, after)) {
        if (auto* e = o->get<game::Enemy1Script>()) w.enemySpeeds.push_back(e->SPEED_X);
        if (auto* e = o->get<game::Enemy2Script>()) w.enemySpeeds.push_back(e->SPEED_X);
        if (auto* b = o->get<game::EnemyBlockScript>()) w.blockSpeeds.push_back(b->SPEED_X);
        w.items += o->get<game::ItemScript>() != nullptr;
      }
      phase.waves.push_back(w);
    }
    ADD_FAILURE() << "the enemy phase did not end";
    return phase;
  }

  // Runs an obstacle phase to its end; the lane (y, or x in vertical scrolling) of each
  // obstacle in spawn order.
  std::vector<float> runObstaclePhase(ObstacleLoopScript& l) {
    std::vector<float> lanes;
    for (int f = 0; f < 5000 && l.intSpawnMode == ObstacleLoopScript::kObstacleMode; ++f) {
      engine::ObjectId after = lastId();
      engine.step();
      for (engine::Object* o : newUnder(l, after))
        if (auto* obstacle = o->get<ObstacleScript>())
          lanes.push_back(l.MOVE_HORIZONTAL ? obstacle->floatY : obstacle->floatX);
    }
    EXPECT_EQ(l.intSpawnMode, ObstacleLoopScript::kEnemyMode) << "the obstacle phase did not end";
    return lanes;
  }
};

TEST_F(ObstacleLoopTest, LevelRaisesTheStageStepByHalfAUnit) {
  struct Case {
    int level, speed;
    float expected;
  };
  for (Case c : {Case{0, 5, 5}, Case{4, 5, 7}, Case{3, 2, 3.5f}}) {
    store.setInt(game::keys::kLevel, c.level);
    auto& l = makeLoop();
    l.SPEED_X = c.speed;
    l.SPEED_Y = c.speed + 1;
    engine.step();
    EXPECT_FALSE(l.boolIsActive);
    EXPECT_EQ(l.intLevel, c.level);
    EXPECT_FLOAT_EQ(l.floatSpeedX, c.expected);
    EXPECT_FLOAT_EQ(l.floatSpeedY, c.expected + 1);
  }
}

TEST_F(ObstacleLoopTest, LevelFourTypeThreeWavesMoveEnemiesAtTheFactorAndBlocksAtTheStageStep) {
  store.setInt(game::keys::kLevel, 4);
  auto& l = makeLoop();
  l.PATTERN_TYPE = 3;
  activate(l);
  int enemies = 0;
  for (const Wave& w : runEnemyPhase(l).waves) {
    for (float speed : w.enemySpeeds) EXPECT_NEAR(speed, 7 * 1.7, 1e-4);
    for (float speed : w.blockSpeeds) EXPECT_FLOAT_EQ(speed, 7);
    enemies += static_cast<int>(w.enemySpeeds.size());
    EXPECT_EQ(w.items, 0);  // the player is at full HP
  }
  EXPECT_GT(enemies, 0);
}

TEST_F(ObstacleLoopTest, SilentPatternTypesStillSpendTenTurnsThenTheObstaclePhaseFollows) {
  struct Case {
    int patternType, spawnTime, gap;
  };
  for (Case c : {Case{4, 20, 20}, Case{-1, 20, 20}, Case{4, 1, 1}, Case{4, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << "type " << c.patternType << " time " << c.spawnTime);
    auto& l = makeLoop();
    l.PATTERN_TYPE = c.patternType;
    l.ENEMY_SPAWN_TIME = c.spawnTime;
    activate(l);
    EnemyPhase phase = runEnemyPhase(l);
    ASSERT_EQ(phase.waves.size(), 10u);
    for (size_t i = 0; i < phase.waves.size(); ++i) {
      EXPECT_EQ(phase.waves[i].frame, 1 + c.gap * static_cast<int>(i));  // the first at once
      EXPECT_TRUE(phase.waves[i].enemySpeeds.empty() && phase.waves[i].blockSpeeds.empty());
    }
    // One more timer expiry ends the phase; the first obstacle enters the next frame.
    EXPECT_EQ(phase.switchFrame, phase.waves.back().frame + c.gap);
    EXPECT_EQ(l.intSpawnCount, 5);
    engine::ObjectId after = lastId();
    engine.step();
    auto made = newUnder(l, after);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_NE(made[0]->get<ObstacleScript>(), nullptr);
    EXPECT_NE(made[1]->get<game::PointScript>(), nullptr);
    EXPECT_EQ(l.intSpawnCount, 4);
  }
}

TEST_F(ObstacleLoopTest, BlockAndItemWavesDelayTheNextWaveByHalfATimerMore) {
  auto& l = makeLoop();
  player->floatHP = 1;  // hurt, so items can come
  activate(l);
  for (int phaseNo = 0; phaseNo < 3; ++phaseNo) {
    EnemyPhase phase = runEnemyPhase(l);
    ASSERT_EQ(phase.waves.size(), 10u);
    int blockWaves = 0, items = 0;
    for (size_t i = 0; i < phase.waves.size(); ++i) {
      const Wave& w = phase.waves[i];
      bool delayed = !w.blockSpeeds.empty() || w.items > 0;
      blockWaves += !w.blockSpeeds.empty();
      items += w.items;
      int next = i + 1 < phase.waves.size() ? phase.waves[i + 1].frame : phase.switchFrame;
      EXPECT_EQ(next - w.frame, delayed ? 30 : 20) << "wave " << i;
    }
    EXPECT_LE(blockWaves, 2);
    EXPECT_LE(items, 2);
    runObstaclePhase(l);
  }
}

TEST_F(ObstacleLoopTest, PausedLoopHoldsEveryCounter) {
  auto& l = makeLoop();
  l.PATTERN_TYPE = 4;
  activate(l);
  steps(7);
  int time = l.intSpawnEnemyTime, count = l.intSpawnCount;
  controller->PAUSE = true;
  steps(40);
  EXPECT_EQ(l.intSpawnEnemyTime, time);
  EXPECT_EQ(l.intSpawnCount, count);
  controller->PAUSE = false;
  engine.step();
  EXPECT_EQ(l.intSpawnEnemyTime, time - 1);
}

TEST_F(ObstacleLoopTest, ObstaclesKeepTheLaneSpacingAndTrailTheirPoints) {
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    auto& l = makeLoop();
    l.PATTERN_TYPE = 4;
    l.MOVE_HORIZONTAL = horizontal;
    activate(l);
    for (int phaseNo = 0; phaseNo < 3; ++phaseNo) {
      runEnemyPhase(l);
      // The first obstacle's placement is checked on the way.
      engine::ObjectId after = lastId();
      engine.step();
      auto made = newUnder(l, after);
      ASSERT_EQ(made.size(), 2u);
      auto* obstacle = made[0]->get<ObstacleScript>();
      auto* point = made[1]->get<game::PointScript>();
      ASSERT_TRUE(obstacle && point);
      EXPECT_TRUE(obstacle->boolIsBaseObstacle);
      EXPECT_EQ(made[0]->localScale(), (engine::Vec3{1, 1, 1}));
      EXPECT_EQ(made[0]->localPosition().z, -1);
      std::vector<float> lanes;
      if (horizontal) {
        EXPECT_FLOAT_EQ(obstacle->floatTargetX, -416);
        EXPECT_EQ(obstacle->SPAWN_X, 0);
        EXPECT_EQ(obstacle->SPAWN_Y, 0);
        EXPECT_FLOAT_EQ(point->floatTargetX, -368);
        EXPECT_FLOAT_EQ(point->floatX, 656);
        lanes.push_back(obstacle->floatY);
      } else {
        EXPECT_FLOAT_EQ(obstacle->floatTargetY, -576);
        EXPECT_EQ(obstacle->SPAWN_Y, 160);
        EXPECT_FLOAT_EQ(point->floatTargetY, -528);
        lanes.push_back(obstacle->floatX);
      }
      for (float lane : runObstaclePhase(l)) lanes.push_back(lane);
      ASSERT_EQ(lanes.size(), 5u);
      for (size_t i = 0; i < lanes.size(); ++i) {
        EXPECT_GE(lanes[i], horizontal ? -300 : -200);
        EXPECT_LT(lanes[i], horizontal ? 300 : 200);
        if (i == 0) continue;
        float gap = std::fabs(lanes[i] - lanes[i - 1]);
        EXPECT_GE(gap, 128);
        EXPECT_LE(gap, 256);
      }
    }
  }
}

TEST_F(ObstacleLoopTest, NarrowObstacleRangeDoesNotHangThePhase) {
  auto& l = makeLoop();
  l.PATTERN_TYPE = 4;
  l.MIN_RANDOM_O_Y = -50;
  l.MAX_RANDOM_O_Y = 50;
  activate(l);
  runEnemyPhase(l);
  std::vector<float> lanes = runObstaclePhase(l);
  ASSERT_EQ(lanes.size(), 5u);
  // Nothing in the range is 128 away from anything else in it: each lane after the first
  // takes the end of the range farthest from the one before.
  for (size_t i = 1; i < lanes.size(); ++i) EXPECT_EQ(lanes[i], lanes[i - 1] >= 0 ? -50 : 49);
}

// --- the bounded lane draw ---

TEST(LaneDraw, WideRangesKeepTheSpacingRuleInclusive) {
  engine::Random random(7);
  for (int i = 0; i < 2000; ++i) {
    int previous = random.range(-300, 300);
    int lane = game::drawSpacedLane(random, -300, 300, static_cast<float>(previous));
    int gap = std::abs(lane - previous);
    ASSERT_GE(gap, 128);
    ASSERT_LE(gap, 256);
    ASSERT_GE(lane, -300);
    ASSERT_LT(lane, 300);
  }
  // The band's edges are admissible: ranges that hold little more than an edge find it.
  struct Edge {
    int min, max, value;
  };
  for (Edge e :
       {Edge{127, 129, 128}, Edge{256, 258, 256}, Edge{-128, -126, -128}, Edge{-257, -255, -256}}) {
    for (int i = 0; i < 20; ++i) {
      ASSERT_EQ(game::drawSpacedLane(random, e.min, e.max, 0), e.value);
    }
  }
}

TEST(LaneDraw, DrawsThatRunOutStillEndOnAnAdmissibleLane) {
  // About 258 lanes of two thousand million qualify: the draws run out first.
  engine::Random random(11), reference(11);
  int lane = game::drawSpacedLane(random, -1'000'000'000, 1'000'000'000, 0.5f);
  EXPECT_GE(std::abs(lane - 0.5f), 128);
  EXPECT_LE(std::abs(lane - 0.5f), 256);
  for (int i = 0; i < game::kMaxLaneDraws; ++i) reference.range(-1'000'000'000, 1'000'000'000);
  EXPECT_EQ(random.next(), reference.next());
}

TEST(LaneDraw, RangesWithoutAnAdmissibleLaneTakeTheClosestEndAfterOneDraw) {
  struct Case {
    int min, max;
    float previous;
    int expected;
  };
  for (Case c : {
           Case{-50, 50, 10, -50},     // all too close: the end farthest away
           Case{-50, 50, -10, 49},     //   (the other side)
           Case{0, 100, 49.5f, -1},    // both ends equally far: either (the one nearer the draw)
           Case{1000, 1100, 0, 1000},  // all too far: the end nearest
           Case{-900, -800, 0, -801},  // max itself is never drawn Case{5, 5, 0, 5},  // an empty
                                       // range gives its minimum
       }) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ") after " << c.previous);
    engine::Random random(3), reference(3);
    int lane = game::drawSpacedLane(random, c.min, c.max, c.previous);
    if (c.expected == -1)
      EXPECT_TRUE(lane == 0 || lane == 99);
    else
      EXPECT_EQ(lane, c.expected);
    // Exactly one draw was made.
    reference.range(c.min, c.max);
    EXPECT_EQ(random.next(), reference.next());
  }
}

}  // namespace
}  // namespace peekshot::test
