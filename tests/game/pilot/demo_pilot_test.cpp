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
