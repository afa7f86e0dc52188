/*
 * Checks the formations that the stage loop's builders put together, calling them directly and
 * reading back the positions, targets, speeds and firing flags of what they spawned. The fixture
 * switches the loop off and fills in its sizes, ranges, speeds and templates by hand, so a
 * formation appears only when a test asks for it. New members are collected through an id mark
 * that moves forward with each collection, which keeps one formation apart from the next.
 */
#include <gtest/gtest.h>

#include "game/stage/enemy1_script.h"
#include "game/stage/enemy2_script.h"
#include "game/stage/obstacle_loop_script.h"
#include "game/stage/path_actors.h"
#include "game/stage/point_script.h"
#include "stage_fixture.h"

namespace peekshot::test {
namespace {

using game::Enemy1Script;
using game::ObstacleLoopScript;

// The builders called directly on a loop that runs no frames of its own.
class SpawnPatternsTest : public StageFixture {
 protected:
  SpawnPatternsTest() {
    loop = &make<ObstacleLoopScript>("STAGE_LOOP");
    loop->setEnabled(false);
    loop->E_W = loop->E_H = 64;
    loop->SCREEN_W = 640;
    loop->SCREEN_H = 960;
    // The X and Y ranges differ, as the two speeds below do, so a builder that mixed up its axes
    // would give numbers the tests reject.
    loop->MIN_RANDOM_E_X = -250, loop->MAX_RANDOM_E_X = 250;
    loop->MIN_RANDOM_E_Y = -300, loop->MAX_RANDOM_E_Y = 300;
    loop->floatSpeedX = 5;
    loop->floatSpeedY = 6;
    loop->PREFAB_ENEMY_1 = templ("enemy1");
    loop->PREFAB_ENEMY_2 = templ("enemy2");
    loop->PREFAB_ENEMY_BLOCK = templ("enemy_block");
    loop->PREFAB_ITEM = templ("item");
    loop->SCRIPT_MAIN_GAME.reset(controller);
    loop->SCRIPT_ZUV_BOY.reset(player);
  }
  // The members attached under the loop since the last call, in creation order.
  template <class T>
  std::vector<T*> members() {
    std::vector<T*> out;
    // Ids grow with creation, so anything above the mark is new; the parent check leaves out
    // copies that were not attached under the loop.
    for (auto& o : engine.objects())
      if (o->id() > m_seen && o->parent() == &loop->object())
        if (T* c = o->get<T>()) out.push_back(c);
    // The mark moves to the newest object of any kind, so members of another type passed over here
    // do not turn up in a later call.
    m_seen = engine.objects().back()->id();
    return out;
  }
  static int shooters(const std::vector<Enemy1Script*>& m) {
    int n = 0;
    for (auto* e : m) n += e->boolIsEnabledAttack;
    return n;
  }
  ObstacleLoopScript* loop = nullptr;
  engine::ObjectId m_seen = 0;
};

TEST_F(SpawnPatternsTest, PatternOneIsAColumnBelowTheMaximumWithOneShooter) {
  // The start varies within a range, so its bounds and the single shooter are checked over 40
  // formations.
  for (int i = 0; i < 40; ++i) {
    loop->randomEnemyPattern1WithNumber(3, 1, 1.5f);
    auto m = members<Enemy1Script>();
    ASSERT_EQ(m.size(), 3u);
    const float y0 = m[0]->floatY;
    EXPECT_GE(y0, -300);
    EXPECT_LT(y0, 172);  // top = 300 - 64 * 2
    for (size_t k = 0; k < m.size(); ++k) {
      // Half the screen plus one cell: 640 / 2 + 64 = 384, with the target mirrored on the other
      // side.
      EXPECT_EQ(m[k]->floatX, 384);
      EXPECT_EQ(m[k]->floatTargetX, -384);
      EXPECT_EQ(m[k]->floatY, y0 + 64 * k);
      EXPECT_EQ(m[k]->floatTargetY, y0 + 64 * k);
      EXPECT_FLOAT_EQ(m[k]->SPEED_X, 7.5f);
      EXPECT_FLOAT_EQ(m[k]->SPEED_Y, 9);
      EXPECT_EQ(m[k]->floatHP, 1);
      EXPECT_FALSE(m[k]->V_MOVE);
      EXPECT_EQ(m[k]->object().localScale(), (engine::Vec3{1, 1, 1}));
      EXPECT_EQ(m[k]->object().localPosition().z, -1);
    }
    EXPECT_EQ(shooters(m), 1);
  }
}

TEST_F(SpawnPatternsTest, ColumnTooTallToFitStartsAtTheMinimum) {
  loop->MAX_RANDOM_E_Y = -200;  // -200 - 64 * 3 lies below -300
  loop->randomEnemyBlockWithNumber(4);
  auto m = members<game::EnemyBlockScript>();
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0]->floatY, -300);
  EXPECT_EQ(m[3]->floatY, -300 + 3 * 64);
  EXPECT_EQ(m[0]->SPEED_X, 5);  // blocks move at the stage step
}

TEST_F(SpawnPatternsTest, VerticalScrollingMakesARowEnteringAtTheTop) {
  loop->MOVE_HORIZONTAL = false;
  loop->randomItemWithNumber(2);
  auto m = members<game::ItemScript>();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_GE(m[0]->floatX, -250);
  // Two members need one spare cell beyond the first, so it stays below 250 - 64 = 186.
  EXPECT_LT(m[0]->floatX, 250 - 64);
  EXPECT_EQ(m[1]->floatX, m[0]->floatX + 64);
  EXPECT_EQ(m[0]->floatY, 544);
  EXPECT_EQ(m[0]->floatTargetY, -544);
  EXPECT_EQ(m[0]->floatTargetX, m[0]->floatX);
  EXPECT_EQ(m[0]->SPEED_Y, 6);
}

TEST_F(SpawnPatternsTest, PatternTwoLinesUpAtThePlayersHeightClamped) {
  struct Case {
    bool horizontal;
    float playerY, lineY;
  };
  for (Case c : {Case{true, 500, 300}, Case{true, -500, -300}, Case{true, 120, 120},
                 Case{false, 500, 300}}) {
    SCOPED_TRACE(testing::Message() << c.horizontal << " " << c.playerY);
    loop->MOVE_HORIZONTAL = c.horizontal;
    player->floatY = c.playerY;
    loop->randomEnemyPattern2WithNumber(4, 1, 1);
    auto m = members<Enemy1Script>();
    ASSERT_EQ(m.size(), 4u);
    for (size_t k = 0; k < m.size(); ++k) {
      // With horizontal scrolling the four trail one another at x 384, 448, 512 and 576; with
      // vertical scrolling they stack at y 300, 364, 428 and 492 and converge on y 300.
      EXPECT_EQ(m[k]->floatX, c.horizontal ? 384 + 64 * k : 384);
      EXPECT_EQ(m[k]->floatY, c.horizontal ? c.lineY : c.lineY + 64 * k);
      EXPECT_EQ(m[k]->floatTargetX, -384);
      EXPECT_EQ(m[k]->floatTargetY, c.lineY);
      EXPECT_FALSE(m[k]->V_MOVE);  // horizontal movers in both modes
    }
    EXPECT_EQ(shooters(m), 1);
  }
}

TEST_F(SpawnPatternsTest, PatternTwoWithoutAPlayerCollapsesOntoTheOrigin) {
  loop->SCRIPT_ZUV_BOY.reset();
  loop->randomEnemyPattern2WithNumber(3, 1, 1);
  auto m = members<Enemy1Script>();
  ASSERT_EQ(m.size(), 3u);
  for (size_t k = 0; k < m.size(); ++k) {
    EXPECT_EQ(m[k]->floatX, 64 * k);  // still one cell apart
    EXPECT_EQ(m[k]->floatY, 0);
    EXPECT_EQ(m[k]->floatTargetX, 0);
    EXPECT_EQ(m[k]->floatTargetY, 0);
  }
}

TEST_F(SpawnPatternsTest, PatternThreeLetsEveryMemberFire) {
  loop->randomEnemyPattern3WithNumber(3, 1, 1.25f);
  auto m = members<game::Enemy2Script>();
  ASSERT_EQ(m.size(), 3u);
  for (auto* e : m) {
    EXPECT_TRUE(e->boolIsEnabledAttack);
    EXPECT_FLOAT_EQ(e->SPEED_X, 6.25f);
  }
}

TEST_F(SpawnPatternsTest, TemplateWithoutItsComponentAbandonsTheWholeFormation) {
  // A point template has no Enemy1Script for the builder to configure.
  loop->PREFAB_ENEMY_1 = templ("point");
  size_t before = engine.objects().size();
  loop->randomEnemyPattern1WithNumber(3, 1, 1);
  EXPECT_EQ(engine.objects().size(), before + 3);  // the copies stay, unconfigured
  EXPECT_TRUE(live<Enemy1Script>().empty());
  for (auto* p : live<game::PointScript>()) EXPECT_FALSE(p->boolIsActive);
  EXPECT_TRUE(members<game::PointScript>().empty());  // not attached under the loop
}

}  // namespace
}  // namespace peekshot::test
