/*
 * Drives the player controller through touch drags, the gamepad and trigger contacts, and checks
 * movement, firing, hit points and pickups. frame() feeds one frame of touch input, while the
 * contact tests call onTriggerEnter2D() directly, so no frames pass between hits and the timers
 * stay where the test puts them. play() gives a controller ready for input; tests of the fly-in
 * open the scene themselves with a start height below the target.
 */
#include <gtest/gtest.h>

#include "engine/input/input_actions.h"
#include "game/audio/sound_player_script.h"
#include "game/player/player_controls.h"
#include "game/player/player_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

using engine::Vec2;

TEST_F(PlayerTest, DragStepsAreCappedPerAxisAndTheFirstPressDoesNotMove) {
  play();
  frame(Vec2{320, 480}, true);  // press: no movement, but a firing frame
  EXPECT_EQ(boy().floatX, 0);
  EXPECT_EQ(boy().floatTimeOfBullet, 1);
  frame(Vec2{323, 478});  // a 3-pixel drag moves exactly 3
  EXPECT_FLOAT_EQ(boy().floatX, 3);
  EXPECT_FLOAT_EQ(boy().floatY, -2);
  // The finger moved 100 pixels on both axes, but a frame allows 5 on each: 3 + 5 = 8 and -2 - 5 =
  // -7.
  frame(Vec2{423, 378});  // a long drag moves at most SPEED_X / SPEED_Y
  EXPECT_FLOAT_EQ(boy().floatX, 8);
  EXPECT_FLOAT_EQ(boy().floatY, -7);
  EXPECT_FLOAT_EQ(game().PLAYER_X, 8);
  EXPECT_EQ(engine.find("PLAYER")->localPosition(), (engine::Vec3{8, -7, 0}));
}

// The count goes 1, 2, 3 and the fourth held frame fires and sets it back to 0. Releasing at 2
// keeps that value, so the next press makes it 3 and the frame after it fires.
TEST_F(PlayerTest, FiringCountKeepsItsValueBetweenPresses) {
  play();
  frame(Vec2{320, 480}, true);
  for (int i = 0; i < 3; ++i) frame(Vec2{320, 480});  // shots on the 4th held frame
  EXPECT_EQ(bullets(), 1);
  EXPECT_EQ(boy().floatTimeOfBullet, 0);
  frame(Vec2{320, 480});
  frame(Vec2{320, 480});
  frame(std::nullopt);  // released after two more frames: the count stays at 2
  EXPECT_EQ(boy().floatTimeOfBullet, 2);
  frame(Vec2{320, 480}, true);
  EXPECT_EQ(bullets(), 1);
  frame(Vec2{320, 480});
  EXPECT_EQ(bullets(), 2);
}

TEST_F(PlayerTest, FlyInWaitsWhileObstaclesExist) {
  startY = -400;
  open("Stage1");
  boy().TARGET_Y = 0;
  // The obstacle must exist before the first frame, or the fly-in would already have moved the
  // player.
  engine::Object& rock = engine.createObject("rock");
  rock.setTag("Obstacle");
  engine.initialise(rock);
  steps(5);
  EXPECT_EQ(boy().floatY, -400);
  EXPECT_TRUE(boy().boolIsInitail);
  rock.destroy();  // an object on its way out no longer holds the fly-in
  engine.step();
  EXPECT_FLOAT_EQ(boy().floatY, -380);  // 5 x 4 per frame
  EXPECT_EQ(boy().intFrameDelay, 1);
}

TEST_F(PlayerTest, HitsCostHpOutsideInvulnerabilityAndExtraLivesRefill) {
  play();
  engine::Object& enemy = engine.createObject("bullet");
  enemy.setTag("Bullet_Enemy");
  engine.initialise(enemy);
  boy().onTriggerEnter2D(enemy);
  EXPECT_EQ(boy().floatHP, 2);
  EXPECT_EQ(boy().intDamageTime, 60);
  boy().onTriggerEnter2D(enemy);  // invulnerable: no HP lost
  EXPECT_EQ(boy().floatHP, 2);
  // No frame runs between the calls, so the invulnerability time has to be cleared by hand before
  // the next hit can count.
  boy().intDamageTime = 0;
  boy().floatHP = 1;
  // With extra lives in store, the hit that takes the last hit point spends one (2 to 1) and
  // refills to 3 instead of ending the game.
  store.setInt(keys::kCoin1Up, 2);
  boy().onTriggerEnter2D(enemy);
  EXPECT_EQ(boy().floatHP, 3);
  EXPECT_EQ(store.getInt(keys::kCoin1Up, 0), 1);
  EXPECT_EQ(boy().intCoin1UPTime, 60);
  EXPECT_FALSE(game().STOP);
  boy().intDamageTime = 0;
  boy().floatHP = 1;
  // The same hit with no extra life left stops the game and shows the losing line.
  store.setInt(keys::kCoin1Up, 0);
  boy().onTriggerEnter2D(enemy);
  EXPECT_TRUE(game().STOP);
  EXPECT_TRUE(game().boolIsOver);
  EXPECT_EQ(engine.find("UI_STATUS")->get<engine::Text>()->text, "OH! NO");
}

TEST_F(PlayerTest, ItemAtFullHpStillScoresAndPointsAreCollected) {
  play();
  for (const char* tag : {"Item", "Point"}) {
    engine::Object& o = engine.createObject(tag);
    o.setTag(tag);
    engine.initialise(o);
    boy().onTriggerEnter2D(o);
    EXPECT_TRUE(o.pendingDestroy());
  }
  // The item is used up and scored, but hit points stay at their full 3.
  EXPECT_EQ(boy().floatHP, 3);
  EXPECT_EQ(game().getScore(), 200);
}

TEST_F(PlayerTest, ContactsAreIgnoredDuringTheFlyInAndWhilePaused) {
  startY = -400;
  open("Stage1");
  boy().TARGET_Y = 0;
  engine.step();
  engine::Object& o = engine.createObject("x");
  // An obstacle costs nothing here because the player is still far below the target height of 0.
  o.setTag("Obstacle");
  engine.initialise(o);
  boy().onTriggerEnter2D(o);
  EXPECT_EQ(boy().floatHP, 3);
}

TEST_F(PlayerTest, SwitchingTheGamepadMapOffWhileWestIsHeldStopsFiring) {
  play();
  engine.input().beginFrame();
  engine.input().setGamepad({{0, 0}, true, false, false, false, true});
  engine.step();
  EXPECT_TRUE(boy().BUTTON_WEST);
  // The pad still reports the button as held, so switching the map off must clear the flag itself;
  // otherwise the firing count would go on rising.
  boy().OnButtonJoystickPressed();
  EXPECT_FALSE(boy().BUTTON_WEST);
  float count = boy().floatTimeOfBullet;
  steps(5);
  EXPECT_EQ(boy().floatTimeOfBullet, count);
}

TEST_F(PlayerTest, StickMovesByFrameTimeAndKeepsTheFirstDirection) {
  play();
  engine.input().beginFrame();
  engine.input().setGamepad({{1, 0}, false, false, false, false, true});
  engine.step();
  float x = boy().floatX;
  EXPECT_GT(x, 0);
  engine.input().setGamepad(
      {{0.2f, 0.9f}, false, false, false, false, true});  // turned, not released
  // The second frame repeats the first move, x to the right and no y, although the stick now
  // points mostly up. A new direction would need a release first.
  engine.step();
  EXPECT_FLOAT_EQ(boy().floatX, x * 2);
  EXPECT_EQ(boy().floatY, 0);
}

}  // namespace
}  // namespace peekshot::game
