/*
 * Checks the enemies and the other path actors: shooting, taking hits, dying, animating, arriving
 * and pausing. Actors are copied from templates, given a path and a speed, and then stepped by the
 * engine, while hits are delivered by calling the trigger handler directly. The shared controller
 * supplies the player's position and the STOP flag and collects the score, so tests set or reset
 * those fields before they rely on them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics.h"
#include "engine/render/sprite_renderer.h"
#include "game/stage/bullet_script.h"
#include "game/stage/enemy1_script.h"
#include "game/stage/enemy2_script.h"
#include "game/stage/path_actors.h"
#include "stage_fixture.h"

namespace peekshot::test {

using namespace engine;
namespace {

using game::BulletScript;
using game::Enemy1Script;
using game::Enemy2Script;

class EnemyTest : public StageFixture {
 protected:
  // A copy of an actor template under the stage, as a formation builder makes it.
  template <class T>
  T& spawn(const std::string& templateName) {
    // The copy still has no path; the caller must give it one with spawnEnemy or spawn before
    // stepping.
    engine::Object& o = engine::instantiate(engine, templ(templateName));
    o.setParent(stage, true);
    T* c = o.get<T>();
    EXPECT_NE(c, nullptr);
    return *c;
  }
  // A player bullet as the player fires it.
  engine::Object& playerBullet() {
    engine::Object& o = engine::instantiate(engine, templ("bullet_player"));
    // Zero speed keeps the bullet where it is, so a test decides itself when it hits.
    o.get<BulletScript>()->spawnBullet(0, 0, 32, 32, 0, 0, 640, 960, controller);
    return o;
  }
};

TEST_F(EnemyTest, FiresAimedBulletsOnItsTwentiethFiringFrame) {
  struct Case {
    const char* what;
    bool vertical;
    float start;
    bool attack;
    float playerX, playerY;
    int firstShot;  // 0: none within the test
    float stepX, stepY;
  };
  // The firing counter starts at 80 and gains one per firing frame, so the twentieth brings it to
  // 100. The enemy that starts at 420 loses 5 a frame and reaches 320 in frame 20; that frame
  // already counts, and frames 20 to 39 make twenty. A player at x 400 lies behind an enemy that
  // starts at 300 and moves left, so no shot comes.
  for (Case c : {
           Case{"inside, ahead", false, 300, true, -1000, 0, 20, 6.25f, 0},
           Case{"enters at x = 320 in frame 20", false, 420, true, -1000, 0, 39, 6.25f, 0},
           Case{"not a shooter", false, 300, false, -1000, 0, 0, 0, 0},
           Case{"already past the player", false, 300, true, 400, 0, 0, 0, 0},
           Case{"vertical path, uses SPEED_Y", true, 400, true, 0, -2000, 20, 0, 5},
       }) {
    SCOPED_TRACE(c.what);
    auto& e = spawn<Enemy1Script>("enemy1");
    controller->PLAYER_X = c.playerX;
    controller->PLAYER_Y = c.playerY;
    // spawnEnemy takes start and end x, then start and end y, then the two speeds. Equal x values
    // with differing y values make the path vertical.
    if (c.vertical)
      e.spawnEnemy(0, 0, c.start, -2000, 3, 4, 1, c.attack, controller);
    else
      e.spawnEnemy(c.start, -2000, 0, 0, 5, 3, 1, c.attack, controller);
    EXPECT_EQ(e.V_MOVE, c.vertical);
    EXPECT_EQ(e.floatTimeOfBullet, 80);
    int shotAt = 0;
    for (int f = 1; f <= 60 && !shotAt; ++f) {
      engine.step();
      auto bullets = live<BulletScript>();
      if (bullets.empty()) continue;
      shotAt = f;
      ASSERT_EQ(bullets.size(), 1u);
      BulletScript& b = *bullets[0];
      EXPECT_EQ(b.object().tag(), "Bullet_Enemy");
      // A bullet flies at 1.25 times its shooter's speed along the path: 5 gives 6.25 across, 4
      // gives 5 down.
      EXPECT_NEAR(b.SPEED_X, c.stepX, 1e-4);
      EXPECT_NEAR(b.SPEED_Y, c.stepY, 1e-4);
      EXPECT_EQ(b.W, 32);
      EXPECT_EQ(b.SCREEN_W, 640);
      // From where the enemy stood before this frame's step.
      float before = c.start - (c.vertical ? 4 : 5) * (f - 1);
      EXPECT_FLOAT_EQ(c.vertical ? b.floatY : b.floatX, before);
      EXPECT_EQ(b.object().parent(), stage);
      // The bullet appears on top of its shooter, so the two colliders have to ignore each other.
      EXPECT_TRUE(engine.physics().isIgnored(*b.object().get<engine::BoxCollider2D>(),
                                             *e.object().get<engine::BoxCollider2D>()));
      // Cleared so that the next case does not find this bullet in its own search.
      b.object().destroy();
    }
    EXPECT_EQ(shotAt, c.firstShot);
    e.object().destroy();
    // Destruction takes effect during a step, so this one clears the enemy before the next case
    // spawns.
    engine.step();
  }
}

TEST_F(EnemyTest, PlayerBulletsTakeHitPointsAndAKillScores) {
  struct Case {
    const char* templateName;
    float hp;
    bool dies;
    int score;
  };
  wireSound();
  for (Case c :
       {Case{"enemy1", 1, true, 5}, Case{"enemy2", 1, true, 10}, Case{"enemy1", 2, false, 0}}) {
    SCOPED_TRACE(testing::Message() << c.templateName << " hp " << c.hp);
    controller->intScore = 0;
    engine::Object& o = engine::instantiate(engine, templ(c.templateName));
    // A template carries one of the two enemy scripts. The lookup for the first gives null on
    // enemy2, and the second lookup then finds the script; both are handled through their common
    // base.
    auto* e = static_cast<game::EnemyScript*>(o.get<Enemy1Script>());
    if (!e) e = o.get<Enemy2Script>();
    ASSERT_NE(e, nullptr);
    e->spawnEnemy(100, -400, 0, 0, 5, 5, c.hp, false, controller);
    engine.step();
    // Taken as a baseline, so that only the sound added by the hit is counted.
    int playing = audio.playingCount();

    engine::Object& bullet = playerBullet();
    e->onTriggerEnter2D(bullet);
    EXPECT_TRUE(bullet.pendingDestroy());
    // The bullet is only marked for removal at this point and still exists, so its collider is
    // switched off to keep it from hitting anything else.
    EXPECT_FALSE(bullet.get<engine::BoxCollider2D>()->enabled());
    EXPECT_EQ(e->boolIsDead, c.dies);
    EXPECT_EQ(e->floatHP, c.dies ? 0 : c.hp - 1);
    EXPECT_EQ(controller->intScore, c.score);
    EXPECT_EQ(o.get<engine::BoxCollider2D>()->enabled(), !c.dies);
    EXPECT_EQ(audio.playingCount(), playing + 1);  // the hit sound, kill or not

    // A dying enemy no longer reacts; other tags never do.
    engine::Object& second = playerBullet();
    second.setTag(c.dies ? "Bullet_Player" : "Bullet_Enemy");
    e->onTriggerEnter2D(second);
    EXPECT_FALSE(second.pendingDestroy());
    EXPECT_EQ(controller->intScore, c.score);
    o.destroy();
    second.destroy();
    engine.step();
  }
}

TEST_F(EnemyTest, DyingTakesTwentyFramesOfShrinkingAndSpinning) {
  auto& enemy = spawn<Enemy1Script>("enemy1");
  enemy.spawnEnemy(100, -400, 20, 20, 5, 5, 1, true, controller);
  auto& block = spawn<game::EnemyBlockScript>("enemy_block");
  block.spawn(100, -400, -20, -20, 5, 5, controller);
  engine.step();
  // Set before the death call, because dying records the current scale as the size to shrink from.
  enemy.object().setLocalScale({2, 2, 2});
  enemy.enemyDead();
  block.die();
  EXPECT_FALSE(enemy.object().get<engine::BoxCollider2D>()->enabled());
  EXPECT_FLOAT_EQ(enemy.floatScale, 2);
  engine::Ref<Enemy1Script> enemyAlive(&enemy);
  engine::Ref<game::EnemyBlockScript> blockAlive(&block);
  for (int f = 1; f < 20; ++f) {
    engine.step();
    ASSERT_TRUE(enemyAlive && blockAlive) << "frame " << f;
    EXPECT_EQ(enemy.floatX, 95);             // it no longer travels
    EXPECT_EQ(enemy.floatTimeOfBullet, 81);  // counted in its one travelling frame
  }
  // The size factor drops by 0.05 a frame, so after 19 frames 1 - 0.95 = 0.05 is left. Times the
  // recorded scale of 2 that is 0.1, and 19 turns of 30 degrees make 570.
  EXPECT_NEAR(enemy.floatResize, 0.05f, 1e-6);
  EXPECT_NEAR(enemy.object().localScale().x, 0.1f, 1e-6);
  EXPECT_NEAR(enemy.object().localEuler().z, 570, 1e-3);  // the 20th frame turns it to 600
  engine.step();
  EXPECT_FALSE(enemyAlive);
  EXPECT_FALSE(blockAlive);
  // The enemy was spawned as a shooter, yet its counter stood still at 81 while it died, so it
  // never fired.
  EXPECT_EQ(live<BulletScript>().size(), 0u);
}

TEST_F(EnemyTest, AnimationAdvancesEveryFrameDelayAndWraps) {
  auto& item = spawn<game::ItemScript>("item");
  // At one unit a frame the end at -1000 is far out of reach, so the item survives all 50 frames.
  item.spawn(0, -1000, 0, 0, 1, 1, controller);
  ASSERT_EQ(item.animations.size(), 4u);
  auto* renderer = item.object().get<engine::SpriteRenderer>();
  std::vector<int> shown;
  for (int f = 1; f <= 50; ++f) {
    engine.step();
    if (f % 10 == 0) {
      EXPECT_EQ(renderer->sprite, item.animations[static_cast<size_t>(item.intFrame)]);
      shown.push_back(item.intFrame);
    }
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0, 1}));
}

TEST_F(EnemyTest, ArrivalRemovesSilentlyAndPauseFreezes) {
  auto& e = spawn<Enemy2Script>("enemy2");
  e.spawnEnemy(10, 0, 0, 0, 3, 3, 1, false, controller);
  controller->STOP = true;
  steps(5);
  EXPECT_EQ(e.floatX, 10);
  controller->STOP = false;
  engine::Ref<Enemy2Script> alive(&e);
  // At 3 a frame x runs 7, 4, 1; the next step would pass the end at 0, and that is the frame that
  // removes the enemy without scoring.
  steps(3);
  EXPECT_EQ(e.floatX, 1);
  engine.step();
  EXPECT_FALSE(alive);
  EXPECT_EQ(controller->intScore, 0);
}

TEST_F(EnemyTest, EnemyTwoFliesOnPastThePlayerWithoutALogLine) {
  auto& e = spawn<Enemy2Script>("enemy2");
  e.spawnEnemy(12.5f, -1000, 0, 0, 5, 5, 1, false, controller);
  controller->PLAYER_X = 0;
  steps(3);  // 7.5, 2.5, -2.5
  EXPECT_EQ(e.floatX, -2.5f);
  EXPECT_TRUE(engine.log().all().empty());
}

}  // namespace
}  // namespace peekshot::test
