/*
 * Steps the engine in-process with a made-up pad state and watches the hero react, then switches
 * the pad off by a tap and checks that the same state does nothing. The fixture hands its scene
 * loader to the engine before a test opens a scene. Input has to be set between beginFrame and
 * step, which is the order that frame() keeps.
 */
#include <gtest/gtest.h>

#include "engine/data/scene_loader.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/player/zuv_boy_script.h"
#include "support/game_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

class GamepadPlayTest : public test::GameFixture {
 protected:
  GamepadPlayTest() : loader(assets) { engine.scenes().setSource(&loader); }
  void frame(const engine::GamepadState& pad) {
    engine.input().beginFrame();
    engine.input().setGamepad(pad);
    engine.step();
  }
  int bullets() { return static_cast<int>(engine.findWithTag("Bullet_Player").size()); }
  engine::SceneLoader loader;
};

TEST_F(GamepadPlayTest, StickMovesWestFiresAndTheOnScreenButtonSwitchesThePadOff) {
  open("Stage1");
  engine::GamepadState rest;
  rest.connected = true;
  frame(rest);
  auto* boy = engine.findComponent<ZUVBoyScript>();
  while (boy->boolIsInitail) frame(rest);

  engine::GamepadState push = rest;
  push.leftStick = {1, 0};
  push.buttonWest = true;
  float x = boy->floatX;
  for (int i = 0; i < 12; ++i) frame(push);
  EXPECT_GT(boy->floatX, x);
  EXPECT_GE(bullets(), 2);  // BULLET_TIME 5: shots on the 5th and 10th frame

  // Tap the on-screen pad button while the west button stays down.
  engine::Object* button = engine.find("BUTTON_JOYSTICK");
  ASSERT_NE(button, nullptr);
  // The tap is a press and a release at the button's centre, in two separate frames that bypass
  // frame() and so set no new pad state.
  engine::Vec2 p = engine.ui().screenCentreOf(*button);
  engine.input().beginFrame();
  engine.input().mouseButton(true, p);
  engine.step();
  engine.input().beginFrame();
  engine.input().mouseButton(false, p);
  engine.step();
  EXPECT_FALSE(boy->BUTTON_WEST);
  EXPECT_EQ(boy->LEFT_STICK, (engine::Vec2{0, 0}));
  EXPECT_EQ(button->get<engine::Image>()->sprite, boy->SPRITE_BUTTON_JOYSTICK_OFF);

  // The same push moved the hero earlier, so both saved values must now hold for 20 frames.
  float count = boy->floatTimeOfBullet;
  x = boy->floatX;
  for (int i = 0; i < 20; ++i) frame(push);
  EXPECT_EQ(boy->floatTimeOfBullet, count);
  EXPECT_EQ(boy->floatX, x);
}

}  // namespace
}  // namespace peekshot::game
