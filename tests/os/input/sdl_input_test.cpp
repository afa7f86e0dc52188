/*
 * Drives SdlInputFeeder with hand-built SDL events and checks what arrives in the engine's Input.
 * The fixture gives the feeder one fixed geometry and opens a frame; a test then sends events,
 * usually closes the feed with endFeed, and reads pointer, touch, key, text or gamepad state back.
 * Controller sticks and buttons are read after a pollGamepads call, once SDL has updated its
 * joysticks. A press counts as new in one frame, so tests that need a key or button merely held
 * call nextFrame in between.
 */
#include "os/input/sdl_input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/input.h"

namespace peekshot::os {

using namespace engine;
namespace {

// Runs on SDL's dummy video driver; the clipboard and virtual joysticks work there too.
class SdlInputFeederTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    feeder = std::make_unique<SdlInputFeeder>(input);
    // A window of 320 x 480 points on a 2x screen, the game letterboxed 80 pixels down.
    feeder->setGeometry({320, 480, 640, 960, IntRect{0, 80, 640, 800}});
    // Opens the frame that the first events of a test belong to.
    input.beginFrame();
  }
  // The feeder goes first, so its destructor runs while the video subsystem it was created under
  // is still up. The reset also copes with a null feeder, which is what a failed SDL start in
  // SetUp leaves.
  void TearDown() override {
    feeder.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void send(const SDL_Event& e) { feeder->handleEvent(&e); }
  void sendKey(SDL_Keycode sym, bool down, bool repeat = false, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    send(e);
  }
  // The position is in window points, not pixels. The mouse id is 0 for an ordinary mouse;
  // SDL_TOUCH_MOUSEID marks a click that SDL made from a touch.
  void sendMouseButton(bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    send(e);
  }
  // What is down stays held across this call but no longer counts as just pressed.
  void nextFrame() {
    input.endFeed();
    input.beginFrame();
  }
  // Hands every queued SDL event to the feeder, as the window loop does.
  void pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) send(e);
  }

  Input input;
  std::unique_ptr<SdlInputFeeder> feeder;
};

TEST_F(SdlInputFeederTest, MouseAndTouchLandInViewportPixelsFromTheBottom) {
  // Point (160, 240) is pixel (320, 480): 400 rows below the viewport's top edge at 80.
  sendMouseButton(true, 160, 240);
  input.endFeed();
  EXPECT_TRUE(input.pointerWentDown());
  // Rows count from the bottom of a viewport 800 rows high: 799 - 400 = 399.
  EXPECT_EQ(input.pointerPosition(), (Vec2{320, 399}));

  // Points are doubled to pixels first: y 40 is pixel 80, row 0 of the viewport, hence 799; y
  // 439.5 is pixel 879, row 799, hence 0.
  EXPECT_EQ(feeder->windowToScreen(0, 40), (Vec2{0, 799}));    // top-left of the viewport
  EXPECT_EQ(feeder->windowToScreen(0, 439.5f), (Vec2{0, 0}));  // its bottom row

  // Finger positions are fractions of the window: 0.25 * 640 = 160 across and 0.5 * 960 = 480
  // down, which flips to 399 as before. The mouse button is still down, yet the pointer follows
  // the finger.
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.touchId = 1;
  touch.tfinger.fingerId = 9;
  touch.tfinger.x = 0.25f;
  touch.tfinger.y = 0.5f;
  send(touch);
  input.endFeed();
  ASSERT_EQ(input.touches().size(), 1u);
  EXPECT_EQ(input.touches()[0].id, 9);
  EXPECT_EQ(input.pointerPosition(), (Vec2{160, 399}));
}

// SDL can report a touch a second time as a mouse click, and a click a second time as a finger,
// each marked by a special id. Taking both would count one press twice.
TEST_F(SdlInputFeederTest, IgnoresSdlsCopiesBetweenMouseAndTouch) {
  sendMouseButton(true, 10, 10, SDL_TOUCH_MOUSEID);
  SDL_Event touch{};
  touch.type = SDL_FINGERDOWN;
  touch.tfinger.touchId = SDL_MOUSE_TOUCHID;
  send(touch);
  input.endFeed();
  EXPECT_FALSE(input.pointerHeld());
  EXPECT_TRUE(input.touches().empty());
}

TEST_F(SdlInputFeederTest, KeysMapAndOnlyEditingKeysRepeat) {
  struct Case {
    SDL_Keycode sym;
    Key key;
  };
  for (Case c : {Case{SDLK_ESCAPE, Key::Back}, Case{SDLK_AC_BACK, Key::Back},
                 Case{SDLK_RETURN, Key::Enter}, Case{SDLK_KP_ENTER, Key::Enter},
                 Case{SDLK_a, Key::A}, Case{SDLK_F11, Key::F11}, Case{SDLK_TAB, Key::Tab}}) {
    sendKey(c.sym, true);
    EXPECT_TRUE(input.keyWentDown(c.key)) << SDL_GetKeyName(c.sym);
    sendKey(c.sym, false);
    EXPECT_FALSE(input.keyHeld(c.key));
    nextFrame();
  }

  // SDL sends a repeat as one more key-down. For Back it must leave the key held without a new
  // press, or holding Escape would go back again and again.
  sendKey(SDLK_ESCAPE, true);
  nextFrame();
  sendKey(SDLK_ESCAPE, true, /*repeat=*/true);
  EXPECT_FALSE(input.keyWentDown(Key::Back));
  EXPECT_TRUE(input.keyHeld(Key::Back));

  // Here the repeat does count as a new press, so holding the key goes on deleting.
  sendKey(SDLK_BACKSPACE, true);
  nextFrame();
  sendKey(SDLK_BACKSPACE, true, /*repeat=*/true);
  EXPECT_TRUE(input.keyWentDown(Key::Backspace));
}

TEST_F(SdlInputFeederTest, TextPasteAndFocusLoss) {
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  // Two characters in three bytes, as é is C3 A9 in UTF-8. SDL_strlcpy keeps the copy within the
  // event's fixed array and ends it with a null.
  SDL_strlcpy(text.text.text, "h\xC3\xA9", sizeof(text.text.text));
  send(text);
  EXPECT_EQ(input.typedText(), "h\xC3\xA9");

  ASSERT_EQ(SDL_SetClipboardText("https://example.org/a.png"), 0) << SDL_GetError();
  sendKey(SDLK_v, true, false, KMOD_LCTRL);
  EXPECT_EQ(input.pastedText(), "https://example.org/a.png");
  // Still the same frame: the plain letter neither pastes a second time nor clears what was
  // pasted.
  sendKey(SDLK_v, true);  // without Ctrl it is only a letter
  EXPECT_EQ(input.pastedText(), "https://example.org/a.png");

  // Both go down in one frame and the focus is lost in the next, with no up event for either. The
  // feeder has to release them itself, or they would stay held while another window has the focus.
  sendMouseButton(true, 5, 100);
  sendKey(SDLK_RIGHT, true);
  nextFrame();
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  send(focus);
  input.endFeed();
  EXPECT_TRUE(input.pointerWentUp());
  EXPECT_FALSE(input.keyHeld(Key::Right));
}

TEST_F(SdlInputFeederTest, MappingsFileLoadsAndAMissingOneIsNoError) {
  namespace fs = std::filesystem;
  fs::path shipped = fs::path(PEEKSHOT_SOURCE_ASSETS) / SdlInputFeeder::kMappingsAsset;
  std::string error;
  EXPECT_GT(feeder->loadMappings(shipped.string(), &error), 0) << error;
  EXPECT_EQ(feeder->loadMappings((fs::temp_directory_path() / "no-such-db.txt").string()), 0);

  fs::path bad = fs::temp_directory_path() / "peekshot-bad-db.txt";
  // The temporary stream closes at the end of this statement, so the line is on disk before
  // loadMappings reads it.
  std::ofstream(bad) << "not a mapping\n";
  EXPECT_EQ(feeder->loadMappings(bad.string(), &error), 0);  // SDL skips what it can't read
  fs::remove(bad);
}

TEST_F(SdlInputFeederTest, HotPluggedControllerFeedsStickAndButtons) {
  // Attaching gives a device index, or a negative number where SDL can't do it. It also queues an
  // added event, and the feeder opens the controller when pump hands that over.
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
  pump();
  ASSERT_EQ(feeder->openControllerCount(), 1);

  // SDL counts the opens of a joystick, so this handle shares the device with the feeder and needs
  // its own close below.
  SDL_Joystick* joy = SDL_JoystickOpen(device);
  ASSERT_NE(joy, nullptr);
  // Pushed right and up (SDL counts up as negative); the west button is SDL's X.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -16384);
  SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_X, 1);
  SDL_JoystickUpdate();
  pump();
  feeder->pollGamepads();
  input.endFeed();
  EXPECT_TRUE(input.gamepad().connected);
  // The raw stick is (1, 0.5), which is 1.118 long; dividing by that gives (0.894, 0.447).
  EXPECT_NEAR(input.gamepad().leftStick.x, 0.894f, 0.01f);  // clamped to length 1
  EXPECT_NEAR(input.gamepad().leftStick.y, 0.447f, 0.01f);
  EXPECT_TRUE(input.gamepad().buttonWest);
  EXPECT_FALSE(input.gamepad().buttonSouth);

  // A stick resting just off centre reads as centred.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTX, 4000);
  // 4000 of 32767 is about 0.12, which falls in the dead zone and has to give an exact zero.
  SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, 0);
  SDL_JoystickUpdate();
  feeder->pollGamepads();
  input.endFeed();
  EXPECT_EQ(input.gamepad().leftStick, (Vec2{0, 0}));

  SDL_JoystickClose(joy);
  // The west button is still down when the device goes. The pump delivers the removal and the next
  // poll must clear the state, or the button would stay pressed with no controller left to release
  // it.
  SDL_JoystickDetachVirtual(device);
  pump();
  EXPECT_EQ(feeder->openControllerCount(), 0);
  feeder->pollGamepads();
  input.endFeed();
  EXPECT_FALSE(input.gamepad().connected);
  EXPECT_FALSE(input.gamepad().buttonWest);
}

}  // namespace
}  // namespace peekshot::os
