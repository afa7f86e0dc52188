/*
 * Covers scripted input in two halves: turning lines of JSON into ordered events, and feeding
 * those events to a real engine. Parse tests look at the error text or the event list. Apply tests
 * step the fixture's frame() through rising frame numbers and read the engine's Input after each
 * step. Frames without events are stepped too, because automatic releases and held gamepad state
 * depend on them.
 */
#include "app/input_script.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/services/permissions.h"
#include "engine/ui/rect_transform.h"
#include "support/test_services.h"

namespace peekshot::app {

using namespace engine;
using namespace os;
namespace {

// A failed parse is recorded, and an empty script is returned so the caller never dereferences an
// empty optional. The fatal ASSERT form cannot be used here, as it needs a function that returns
// void.
InputScript parseOk(const std::string& text) {
  std::string error;
  std::optional<InputScript> s = InputScript::parse(text, "in.jsonl", &error);
  EXPECT_TRUE(s) << error;
  return s ? std::move(*s) : InputScript();
}

TEST(InputScript, MalformedLinesNameTheFileAndLine) {
  struct Case {
    std::string line;
    std::string expected;
  };
  // The rows run from broken JSON through the frame number to the fields of each event kind. A
  // line must hold exactly one kind of event, and an unknown field such as "fram" is refused, so a
  // typing mistake cannot silently drop part of an event. Types are strict: 1 does not stand for
  // true, nor "2" for 2.
  const Case cases[] = {
      {"{\"frame\": 3, \"key\": ", "not valid JSON"},
      {"[1, 2]", "expected a JSON object"},
      {"{\"key\": \"back\"}", "needs \"frame\""},
      {"{\"frame\": 0, \"key\": \"back\"}", "\"frame\" must be a whole number from 1 on"},
      {"{\"frame\": 1.5, \"key\": \"back\"}", "\"frame\" must be a whole number"},
      {"{\"frame\": 2}", "needs one of \"pointer\""},
      {"{\"frame\": 2, \"key\": \"back\", \"text\": \"x\"}", "one event per line"},
      {"{\"frame\": 2, \"key\": \"escape\"}", "unknown key \"escape\""},
      {"{\"frame\": 2, \"key\": \"back\", \"down\": 1}", "\"down\" must be true or false"},
      {"{\"frame\": 2, \"key\": \"back\", \"fram\": 3}", "unknown field \"fram\""},
      {"{\"frame\": 2, \"pointer\": \"press\", \"x\": 1, \"y\": 2}",
       "\"pointer\" must be \"down\", \"move\" or \"up\""},
      {"{\"frame\": 2, \"pointer\": \"down\", \"x\": 1}", "needs \"y\""},
      {"{\"frame\": 2, \"pointer\": \"move\", \"x\": \"1\", \"y\": 2}", "\"x\" must be a number"},
      {"{\"frame\": 2, \"click\": 7}", "\"click\" must be a string"},
      {"{\"frame\": 2, \"gamepad\": \"rightStick\", \"x\": 0, \"y\": 0}",
       "unknown gamepad control \"rightStick\""},
      {"{\"frame\": 2, \"gamepad\": \"leftStick\", \"x\": 2, \"y\": 0}", "must be -1 to 1"},
      {"{\"frame\": 2, \"gamepad\": \"buttonWest\", \"pressed\": 1.5}", "\"pressed\""},
      {"{\"frame\": 2, \"permission\": \"android.permission.CAMERA\"}", "needs \"granted\""},
      {"{\"frame\": 2, \"permission\": \"\", \"granted\": true}", "\"permission\" needs a name"},
      {"{\"frame\": 2, \"drop\": \"\"}", "\"drop\" needs a file path"},
      {"{\"frame\": 2, \"drop\": \"a.png\", \"x\": 1}", "\"x\""},
      // A missing or wrong-typed field of every event kind (the first was a fuzz finding
      // that ended the game instead of the run).
      {"{\"frame\": 5, \"ad\": \"banner\"}", "needs \"event\""},
      {"{\"frame\": 5, \"ad\": 1, \"event\": \"loaded\"}", "\"ad\" must be a string"},
      {"{\"frame\": 5, \"ad\": \"banner\", \"event\": true}", "\"event\" must be a string"},
      {"{\"frame\": 5, \"ad\": \"banner\", \"event\": \"failed\", \"message\": 3}",
       "\"message\" must be a string"},
      {"{\"frame\": 5, \"ad\": \"rewarded\", \"event\": \"reward\", \"amount\": \"2\"}",
       "\"amount\" must be a number"},
      {"{\"frame\": 2, \"pointer\": null, \"x\": 1, \"y\": 2}", "\"pointer\" must be a string"},
      {"{\"frame\": 2, \"key\": [\"back\"]}", "\"key\" must be a string"},
      {"{\"frame\": 2, \"gamepad\": 4}", "\"gamepad\" must be a string"},
      {"{\"frame\": 2, \"gamepad\": \"leftStick\", \"x\": 0}", "needs \"y\""},
      {"{\"frame\": 2, \"text\": 5}", "\"text\" must be a string"},
      {"{\"frame\": 2, \"paste\": {}}", "\"paste\" must be a string"},
      {"{\"frame\": 2, \"permission\": 1, \"granted\": true}", "\"permission\" must be a string"},
      {"{\"frame\": 2, \"permission\": \"p\", \"granted\": \"yes\"}",
       "\"granted\" must be true or false"},
      {"{\"frame\": 2, \"camera\": \"Desk\"}", "needs \"plugged\""},
      {"{\"frame\": 2, \"camera\": false, \"plugged\": true}", "\"camera\" must be a string"},
      {"{\"frame\": 2, \"drop\": 9}", "\"drop\" must be a string"},
  };
  for (const Case& c : cases) {
    // Blank lines and comments count as lines too: the bad one is line 4.
    std::string text = "# a script\n{\"frame\": 1, \"key\": \"back\"}\n\n" + c.line + "\n";
    std::string error;
    EXPECT_FALSE(InputScript::parse(text, "in.jsonl", &error)) << c.line;
    // rfind with position 0 matches only at the start, so the message has to begin with the file
    // name and line number.
    EXPECT_EQ(error.rfind("in.jsonl:4: ", 0), 0u) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.line << " -> " << error;
  }
}

TEST(InputScript, MissingFileIsAnError) {
  std::string error;
  EXPECT_FALSE(InputScript::load("/no/such/script.jsonl", &error));
  // There is no line to point at when the file cannot be opened, so the path itself must appear in
  // the message.
  EXPECT_NE(error.find("/no/such/script.jsonl"), std::string::npos);
}

TEST(InputScript, EventsAreOrderedByFrameKeepingFileOrderWithinAFrame) {
  // The text mixes a CRLF ending, an indented comment and a last line without a line break, all of
  // which must parse.
  InputScript s = parseOk(
      "{\"frame\": 5, \"text\": \"b\"}\r\n"
      "   # indented comment\n"
      "{\"frame\": 2, \"text\": \"a\"}\n"
      "{\"frame\": 5, \"text\": \"c\"}");
  ASSERT_EQ(s.events().size(), 3u);
  EXPECT_EQ(s.events()[0].text, "a");
  // The event keeps its line number from the file, here 3, although sorting by frame moved it to
  // the front.
  EXPECT_EQ(s.events()[0].line, 3);
  // Both events belong to frame 5, so only a stable order keeps "b" ahead of "c".
  EXPECT_EQ(s.events()[1].text, "b");
  EXPECT_EQ(s.events()[2].text, "c");
}

// Holds an engine with desktop permissions that a script can answer. Members are built in the
// order they are declared and the later ones are made from the earlier ones, so the engine has to
// stay last.
class InputScriptApply : public ::testing::Test {
 protected:
  // Feeds one frame the way the runner does and settles the input as the engine's step would.
  void frame(InputScript& s, int64_t f) {
    // Events must go in between beginFrame and endFeed; this order gives each call one complete
    // input frame.
    engine.input().beginFrame();
    s.apply(f, engine);
    engine.input().endFeed();
  }
  DesktopPermissions permissions;
  DesktopScreenKeyboard keyboard;
  peekshot::test::TestServiceScript script{permissions, keyboard};
  ServiceSet services;
  StandardEngine engine{services.permissions(permissions).script(script)};
};

TEST_F(InputScriptApply, KeyIsPressedThenReleasedNextFrameUnlessHeld) {
  // Enter has no "down" field, so it is a tap: pressed in frame 1 and let go in frame 2 with no
  // event there. Space says "down": true and stays held until the matching false in frame 4.
  InputScript s = parseOk(
      "{\"frame\": 1, \"key\": \"enter\"}\n"
      "{\"frame\": 1, \"key\": \"space\", \"down\": true}\n"
      "{\"frame\": 4, \"key\": \"space\", \"down\": false}\n");
  Input& in = engine.input();
  frame(s, 1);
  EXPECT_TRUE(in.keyWentDown(Key::Enter));
  EXPECT_TRUE(in.keyHeld(Key::Enter));
  EXPECT_TRUE(in.keyHeld(Key::Space));
  // Applying a frame without events still matters, because this is where the tapped key is
  // released.
  frame(s, 2);
  EXPECT_FALSE(in.keyWentDown(Key::Enter));
  EXPECT_FALSE(in.keyHeld(Key::Enter));
  EXPECT_TRUE(in.keyHeld(Key::Space));
  frame(s, 3);
  EXPECT_TRUE(in.keyHeld(Key::Space));
  frame(s, 4);
  EXPECT_FALSE(in.keyHeld(Key::Space));
}

TEST_F(InputScriptApply, DroppedFilesLastOneFrame) {
  InputScript s = parseOk(
      "{\"frame\": 2, \"drop\": \"/tmp/a.png\"}\n"
      "{\"frame\": 2, \"drop\": \"/tmp/b.jpg\"}\n");
  // A frame before the event shows that nothing is delivered early.
  frame(s, 1);
  EXPECT_TRUE(engine.input().droppedFiles().empty());
  frame(s, 2);
  // Two drops in one frame add up, in file order, and are gone a frame later.
  EXPECT_EQ(engine.input().droppedFiles(), (std::vector<std::string>{"/tmp/a.png", "/tmp/b.jpg"}));
  frame(s, 3);
  EXPECT_TRUE(engine.input().droppedFiles().empty());
}

TEST_F(InputScriptApply, PointerDownMoveUp) {
  InputScript s = parseOk(
      "{\"frame\": 1, \"pointer\": \"down\", \"x\": 320, \"y\": 200}\n"
      "{\"frame\": 2, \"pointer\": \"move\", \"x\": 330, \"y\": 210}\n"
      "{\"frame\": 3, \"pointer\": \"up\"}\n");
  Input& in = engine.input();
  frame(s, 1);
  EXPECT_TRUE(in.pointerWentDown());
  EXPECT_EQ(in.pointerPosition(), (Vec2{320, 200}));
  frame(s, 2);
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_EQ(in.pointerPosition(), (Vec2{330, 210}));
  // The "up" event carries no coordinates, so the pointer keeps the position of the last move.
  frame(s, 3);
  EXPECT_TRUE(in.pointerWentUp());
  EXPECT_EQ(in.pointerPosition(), (Vec2{330, 210}));  // released where it was
}

TEST_F(InputScriptApply, ClickTapsTheCentreOfTheObjectsRectForOneFrame) {
  Object& button = engine.createObject("BUTTON_SOUND");
  auto& rect = button.add<RectTransform>();
  rect.size = {40, 20};
  // With a zero pivot the object's position is the corner of the rect, so the centre lies half a
  // size further: 100 + 40/2 = 120 and 50 + 20/2 = 60. At two pixels per unit that is 640 + 240 =
  // 880 and 960 + 120 = 1080.
  rect.pivot = {0, 0};
  button.setLocalPosition({100, 50, 0});
  engine.initialise(button);
  engine.setScreen({1280, 1920});  // two pixels per unit

  InputScript s = parseOk("{\"frame\": 7, \"click\": \"BUTTON_SOUND\"}\n");
  Input& in = engine.input();
  frame(s, 7);
  EXPECT_TRUE(in.pointerWentDown());
  // Centre (120, 60) in units, from the screen's centre (640, 960) at 2 px per unit.
  EXPECT_EQ(in.pointerPosition(), (Vec2{880, 1080}));
  // The script has no event for frame 8; the click itself schedules the release for the next
  // frame.
  frame(s, 8);
  EXPECT_TRUE(in.pointerWentUp());
  EXPECT_FALSE(in.pointerHeld());
}

TEST_F(InputScriptApply, ClickOnAMissingObjectOnlyLogs) {
  engine.log().setEcho(false);
  InputScript s = parseOk("{\"frame\": 1, \"click\": \"NOPE\"}\n");
  frame(s, 1);
  EXPECT_FALSE(engine.input().pointerWentDown());
  // The whole log is compared, so the missing name must give exactly one line and no other message
  // may join it. The run goes on without a tap.
  EXPECT_EQ(engine.log().all(), (std::vector<std::string>{"input: no object named NOPE to click"}));
}

TEST_F(InputScriptApply, GamepadStateHoldsUntilTheScriptChangesIt) {
  InputScript s = parseOk(
      "{\"frame\": 1, \"gamepad\": \"leftStick\", \"x\": 1.0, \"y\": 0.0}\n"
      "{\"frame\": 1, \"gamepad\": \"buttonWest\", \"pressed\": true}\n"
      "{\"frame\": 3, \"gamepad\": \"buttonWest\", \"pressed\": false}\n");
  Input& in = engine.input();
  frame(s, 1);
  EXPECT_EQ(in.gamepad().leftStick, (Vec2{1, 0}));
  EXPECT_TRUE(in.gamepad().buttonWest);
  // A scripted control marks the pad as connected, with no separate event for that.
  EXPECT_TRUE(in.gamepad().connected);
  // A real pad reading in between (the window loop polls every frame) does not win.
  in.setGamepad({});
  // Frame 2 has no event, so the button can be down only if apply writes the held state again over
  // the empty reading.
  frame(s, 2);
  EXPECT_TRUE(in.gamepad().buttonWest);
  frame(s, 3);
  EXPECT_FALSE(in.gamepad().buttonWest);
  // Releasing the button leaves the stick where frame 1 put it; each control is remembered
  // separately.
  EXPECT_EQ(in.gamepad().leftStick, (Vec2{1, 0}));
}

TEST_F(InputScriptApply, TextPasteAndPermissionAnswers) {
  InputScript s = parseOk(
      "{\"frame\": 1, \"text\": \"http://127.0.0.1:8000/a.png\"}\n"
      "{\"frame\": 1, \"paste\": \"xyz\"}\n"
      "{\"frame\": 2, \"permission\": \"android.permission.CAMERA\", \"granted\": false}\n");
  // granted starts as true so that the final false can only come from the callback.
  bool answered = false, granted = true;
  // The request is already waiting when the script's answer arrives in frame 2.
  permissions.request("android.permission.CAMERA", [&](bool g) {
    answered = true;
    granted = g;
  });
  frame(s, 1);
  EXPECT_EQ(engine.input().typedText(), "http://127.0.0.1:8000/a.png");
  EXPECT_EQ(engine.input().pastedText(), "xyz");
  frame(s, 2);
  // Typed text lasts a single frame and does not pile up.
  EXPECT_EQ(engine.input().typedText(), "");
  // deliver() hands over waiting answers, so the callback's results are checked after it.
  permissions.deliver();
  EXPECT_TRUE(answered);
  EXPECT_FALSE(granted);
  EXPECT_FALSE(permissions.isGranted("android.permission.CAMERA"));
}

}  // namespace
}  // namespace peekshot::app
