// The autopilot's choice of step: away from what would touch the hero, else to the goal.
#include <gtest/gtest.h>

#include "game/pilot/demo_pilot.h"

#include "engine/input/input.h"
#include "support/game_fixture.h"

namespace peekshot::game {
namespace {

using engine::Vec2;
using Threat = DemoPilot::Threat;

// A threat whose box moves by `step` every frame from `from`.
Threat moving(Vec2 from, Vec2 step, Vec2 half = {10, 10}) {
  Threat t;
  for (int i = 0; i <= DemoPilot::kHorizon; ++i) t.centre[i] = from + step * static_cast<float>(i);
  t.half = half;
  return t;
}

Vec2 choose(Vec2 hero, Vec2 goal, const std::vector<Threat>& threats, int grace = 0) {
  return DemoPilot::chooseStep(hero, {20, 20}, {20, 20}, goal, threats, grace, {-320, -320},
                               {280, 280}, {5, 5});
}

TEST(DemoPilotTest, WithNothingAroundItFliesToTheGoalByAtMostTheCap) {
  EXPECT_EQ(choose({0, 0}, {100, -3}, {}), (Vec2{5, -3}));
  EXPECT_EQ(choose({0, 0}, {0, 0}, {}), (Vec2{0, 0}));
}

TEST(DemoPilotTest, StepsOutOfTheWayOfAShotComingStraightAtIt) {
  // A shot falling onto the hero's box from above, 10 units a frame.
  std::vector<Threat> shot{moving({20, 150}, {0, -10})};
  // Waiting for it is no way out; flying up into it neither.
  Vec2 step = choose({0, 0}, {0, 0}, shot);
  EXPECT_NE(step, (Vec2{0, 0}));
  EXPECT_LE(step.y, 0);
  EXPECT_LE(std::abs(step.x), 5);
  EXPECT_LE(std::abs(step.y), 5);
}

TEST(DemoPilotTest, AGoalBehindAThreatWaitsUntilTheWayIsClear) {
  // A wide block sits still between the hero and its goal: the straight step would walk
  // into it within the look-ahead, so the pilot goes round.
  std::vector<Threat> wall{moving({80, 20}, {0, 0}, {20, 60})};
  Vec2 step = choose({0, 0}, {200, 0}, wall);
  EXPECT_NE(step, (Vec2{5, 0}));
}

TEST(DemoPilotTest, WhileBlinkingAfterAHitNearThreatsDoNotCount) {
  std::vector<Threat> shot{moving({20, 60}, {0, -10})};
  // The shot arrives within the blink: the pilot keeps going for its goal.
  EXPECT_EQ(choose({0, 0}, {100, 0}, shot, DemoPilot::kHorizon + 1), (Vec2{5, 0}));
}

TEST(DemoPilotTest, PinnedAtTheEdgeItStillFindsTheFreeSide) {
  // At the left bound, a shot comes down the hero's column: a step further left is no
  // step at all, so the pilot moves right or away downwards.
  std::vector<Threat> shot{moving({-300, 150}, {0, -10})};
  Vec2 step = choose({-320, 0}, {-320, 0}, shot);
  EXPECT_TRUE(step.x > 0 || step.y < 0) << step.x << "," << step.y;
}

// The human profile sees the screen 6 frames late: it foresees a straight mover where it
// really is, but a turn only 6 frames after it happened.
TEST(DemoPilotTest, AHumanForeseesFromWhatItSawLagFramesAgo) {
  using Sighting = DemoPilot::Sighting;
  std::vector<Sighting> straight, turning;
  for (int f = 0; f <= 20; ++f) {
    straight.push_back({f, {100.f - 10.f * f, 0}, {8, 8}});
    // Down by 10 a frame until frame 16, then sideways.
    Vec2 at = f <= 16 ? Vec2{0, -10.f * f} : Vec2{10.f * (f - 16), -160};
    turning.push_back({f, at, {8, 8}});
  }
  Threat t;
  ASSERT_TRUE(DemoPilot::foresee(straight, 20, 6, t));
  EXPECT_EQ(t.centre[0], (Vec2{-100, 0}));  // frame 20, from frames 13 and 14
  EXPECT_EQ(t.centre[5], (Vec2{-150, 0}));
  EXPECT_EQ(t.half, (Vec2{8, 8}));
  ASSERT_TRUE(DemoPilot::foresee(turning, 20, 6, t));
  EXPECT_EQ(t.centre[0], (Vec2{0, -200}));  // still falling, as it was seen to
  ASSERT_TRUE(DemoPilot::foresee(turning, 23, 6, t));
  EXPECT_EQ(t.centre[0], (Vec2{70, -160}));  // the turn seen at last
  // Nothing is 6 frames old yet: nothing to foresee.
  EXPECT_FALSE(DemoPilot::foresee({{18, {0, 0}, {8, 8}}}, 20, 6, t));
}

class DemoPilotAdTest : public test::GameFixture {};

TEST_F(DemoPilotAdTest, ACardHoldingTheGameIsClosedByATapOnItsCloseButtonOnceItShows) {
  scenes.add("Intro", [](engine::Engine&, engine::Scene&) {});
  open("Intro");
  DemoPilot pilot(engine);
  auto frame = [&] {
    engine.input().beginFrame();
    pilot.drive();
    engine.step();
  };
  engine.setHeld(true);
  for (int i = 0; i < 60; ++i) {
    frame();
    EXPECT_FALSE(engine.input().mouseHeld()) << "no tap before the close button shows";
  }
  services.ads.closeButton = engine::Rect{500, 800, 60, 60};
  frame();
  EXPECT_TRUE(engine.input().mouseHeld());
  EXPECT_FLOAT_EQ(engine.input().mousePosition().x, 530);
  EXPECT_FLOAT_EQ(engine.input().mousePosition().y, 830);
  frame();
  EXPECT_FALSE(engine.input().mouseHeld()) << "released the next frame, a tap";
}

}  // namespace
}  // namespace peekshot::game
