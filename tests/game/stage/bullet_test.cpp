/*
 * Checks a bullet's flight, its removal at the edge of the play area, and its reaction to pausing
 * and contacts. The tests spawn bullets through one helper, then either step the engine to watch
 * them move and vanish or call the trigger handler by hand, so no real overlap has to be staged.
 * Bullets share the fixture's controller, whose PAUSE flag halts both travel and contact handling.
 */
#include <gtest/gtest.h>

#include "game/stage/bullet_script.h"
#include "stage_fixture.h"

namespace peekshot::test {
namespace {

using game::BulletScript;

class BulletTest : public StageFixture {
 protected:
  // Speed is subtracted from the position each frame, so a speedX of -20 carries a bullet from x 0
  // to x 20 in one step.
  BulletScript& fire(float x, float y, float speedX, float speedY) {
    auto& b = make<BulletScript>("bullet");
    b.spawnBullet(x, y, 32, 32, speedX, speedY, 640, 960, controller);
    return b;
  }
  // The frame at whose end the bullet was removed (0 if it lasted `frames`), and where it
  // stood after the frame before.
  struct Removal {
    int frame = 0;
    engine::Vec3 before;
  };
  Removal run(BulletScript& b, int frames) {
    // This reference turns null once the bullet is gone, so b is only read while it still holds.
    engine::Ref<BulletScript> alive(&b);
    Removal r;
    for (int f = 1; f <= frames; ++f) {
      r.before = b.object().localPosition();
      engine.step();
      if (!alive) {
        r.frame = f;
        return r;
      }
    }
    return r;
  }
};

TEST_F(BulletTest, RemovedInTheFrameItsLeadingEdgePassesThePlayAreaEdge) {
  struct Case {
    const char* what;
    float x, y, speedX, speedY;
    int removedAt;
    engine::Vec3 before;  // after the frame before: at the edge, not past it
  };
  // The limit is half the area less half the bullet: 640/2 - 32/2 = 304 across and 960/2 - 32/2 =
  // 464 up. From 300 at one unit a frame, frame 4 ends on 304, which still counts as inside, and
  // frame 5 goes past it.
  for (Case c : {
           Case{"right: first x above 304", 300, 0, -1, 0, 5, {304, 0, -1}},
           Case{"left: first x below -304", -300, 0, 1, 0, 5, {-304, 0, -1}},
           Case{"up: past 464", 0, 460, 0, -2, 3, {0, 464, -1}},
           Case{"down, at an angle", 0, -460, 0.5f, 2, 3, {-1, -464, -1}},
           Case{"never moves", 100, 100, 0, 0, 0, {100, 100, -1}},
       }) {
    SCOPED_TRACE(c.what);
    auto& b = fire(c.x, c.y, c.speedX, c.speedY);
    Removal r = run(b, 30);
    EXPECT_EQ(r.frame, c.removedAt);
    EXPECT_EQ(r.before, c.before);
    // Only a bullet that outlasted the 30 frames still exists here.
    if (!r.frame) b.object().destroy();
  }
}

TEST_F(BulletTest, PauseFreezesItAndItsContacts) {
  engine::Object& rock = engine.createObject("rock");
  rock.setTag("Obstacle");
  auto& b = fire(0, 0, -20, 0);
  controller->PAUSE = true;
  steps(3);
  b.onTriggerEnter2D(rock);
  EXPECT_EQ(b.floatX, 0);
  EXPECT_FALSE(b.object().pendingDestroy());  // the contact was ignored
  controller->PAUSE = false;
  engine.step();
  EXPECT_EQ(b.floatX, 20);
}

TEST_F(BulletTest, ObstaclesAndBlocksStopItOtherContactsDoNot) {
  for (const char* tag : {"Obstacle", "Enemy_Block", "Enemy", "Item", "Point", "Bullet_Enemy"}) {
    SCOPED_TRACE(tag);
    engine::Object& other = engine.createObject("other");
    other.setTag(tag);
    auto& b = fire(0, 0, -20, 0);
    b.onTriggerEnter2D(other);
    std::string t = tag;
    EXPECT_EQ(b.object().pendingDestroy(), t == "Obstacle" || t == "Enemy_Block");
    b.object().destroy();
    other.destroy();
  }
}

TEST_F(BulletTest, WithoutAControllerOrUnconfiguredItStaysPut) {
  auto& unconfigured = make<BulletScript>("bullet");
  auto& orphan = make<BulletScript>("bullet");
  orphan.spawnBullet(10, 10, 32, 32, -20, 0, 640, 960, nullptr);
  steps(3);
  EXPECT_EQ(unconfigured.floatX, 0);
  EXPECT_EQ(orphan.floatX, 10);
}

}  // namespace
}  // namespace peekshot::test
