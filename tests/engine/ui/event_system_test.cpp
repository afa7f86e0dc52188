/*
 * Drives the UI event system with simulated pointers, keys and pastes, and observes the results
 * through hit lists, selection and recorded calls. A raycast yields the objects under a point,
 * topmost first; a press goes to the top one or up to a parent that handles it, and the release
 * decides whether a click follows. Presses also move the selection, which gives an input field its
 * focus and takes it away. The fixtures log the effects in arrival order, so the tests can check
 * sequence as well as content.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace peekshot::engine::test {
namespace {

// Keeps the order of the list, since the raycast tests compare the order of hits and not just the
// set.
std::vector<std::string> names(const std::vector<Object*>& objects) {
  std::vector<std::string> out;
  for (Object* o : objects) out.push_back(o->name());
  return out;
}

class EventSystemTest : public UiFixture {
 public:
  // Leaves done() to the caller, so that components, colours and flags can be set before it.
  // Public because the setup functions of ClickCase call it from outside the class.
  Object& image(const std::string& name, Vec2 pos, Vec2 size, Object* parent = nullptr) {
    Object& o = ui(name, pos, size, parent);
    o.add<Image>();
    return o;
  }
  // A button with an Image whose click calls CallTarget.OnStagePressed(arg).
  Button& button(const std::string& name, Vec2 pos, Vec2 size, int arg) {
    Object& o = image(name, pos, size);
    Button& b = o.add<Button>();
    b.onClick.push_back(UiBinding::to(*target, "OnStagePressed", arg));
    done(o);
    return b;
  }

 protected:
  // The target has to exist before button() runs, as each binding is made from *target.
  void SetUp() override {
    Object& t = engine.createObject("MAIN_GAME");
    target = &t.add<CallTarget>();
    engine.initialise(t);
  }
  CallTarget* target = nullptr;
};

TEST_F(EventSystemTest, RaycastListsEveryHitTopmostFirstAndSkipsWhatTakesNoHits) {
  done(image("BACKGROUND", {0, 0}, {640, 960}));
  Object& touch = image("TOUCH_AREA", {0, 0}, {640, 640});
  touch.get<Image>()->color = {0, 0, 0, 0};  // invisible, still hit
  done(touch);
  button("BUTTON_PAUSE", {100, 100}, {80, 80}, 1);
  Object& label = ui("LABEL", {100, 100}, {80, 80});
  label.add<Text>();  // texts take no hits by default
  done(label);
  Object& hidden = image("HIDDEN", {100, 100}, {80, 80});
  hidden.setActive(false);
  done(hidden);
  Object& off = image("OFF", {100, 100}, {80, 80});
  off.get<Image>()->setEnabled(false);
  done(off);
  Object& blind = image("BLIND", {100, 100}, {80, 80});
  blind.get<Image>()->raycastTarget = false;
  done(blind);

  EventSystem& es = engine.ui();
  // All the objects cover this point. The label, the hidden object, the disabled image and the one
  // with raycastTarget off were added after the button, so any of them would head the list if it
  // took hits.
  EXPECT_EQ(names(es.raycast(screen({100, 100}))),
            (std::vector<std::string>{"BUTTON_PAUSE", "TOUCH_AREA", "BACKGROUND"}));
  // TOUCH_AREA is 640 wide about the centre and reaches x = -320, so it is still hit here, while
  // the button covers only 60 to 140.
  EXPECT_EQ(names(es.raycast(screen({-300, 0}))),
            (std::vector<std::string>{"TOUCH_AREA", "BACKGROUND"}));
  // Above TOUCH_AREA, which ends at y = 320, but inside BACKGROUND, which ends at 480. The next
  // point, at 500, is past both.
  EXPECT_EQ(names(es.raycast(screen({0, 400}))), (std::vector<std::string>{"BACKGROUND"}));
  EXPECT_TRUE(es.raycast(screen({0, 500})).empty());
}

TEST_F(EventSystemTest, RaycastFollowsCanvasOrderThenHierarchy) {
  // A later canvas with a lower sorting order lies below the first one.
  Object& low = engine.createObject("LOW_CANVAS");
  low.add<Canvas>().sortingOrder = 50;
  engine.initialise(low);
  done(image("UNDER", {0, 0}, {100, 100}, &low));
  Object& parent = image("PARENT", {0, 0}, {100, 100});
  done(parent);
  // A child is drawn after its parent; a rotated, scaled child is hit in its own space.
  Object& child = image("CHILD", {30, 0}, {20, 10}, &parent);
  // Scaled by 2 the child measures 40 x 20, and the quarter turn makes it 20 wide and 40 high
  // about (30, 0): x from 20 to 40, y from -20 to 20. Without the turn, (30, 15) would miss it and
  // (45, 0) would hit it, so the two raycasts below catch a lost rotation.
  child.setLocalEuler({0, 0, 90});
  child.setLocalScale({2, 2, 1});
  done(child);

  EventSystem& es = engine.ui();
  EXPECT_EQ(names(es.raycast(screen({30, 15}))),
            (std::vector<std::string>{"CHILD", "PARENT", "UNDER"}));
  EXPECT_EQ(names(es.raycast(screen({45, 0}))), (std::vector<std::string>{"PARENT", "UNDER"}));
}

TEST_F(EventSystemTest, PressAndReleaseOnAButtonCallsItsBindingsThenCodeListeners) {
  Button& b = button("BUTTON_STAGE_3", {0, 0}, {100, 100}, 3);
  // Added after the binding made in button(); the expected order, "stage 3" then "code", shows
  // that bindings run first.
  b.onClickCode.push_back([this] { target->calls.push_back("code"); });

  pointer(true, {10, 10});
  EXPECT_TRUE(target->calls.empty()) << "a press alone does not click";
  // Selection follows the press and does not wait for the release.
  EXPECT_EQ(engine.ui().selected(), &b.object());
  pointer(false, {-20, 30});  // released elsewhere on the same button
  EXPECT_EQ(target->calls, (std::vector<std::string>{"stage 3", "code"}));
  EXPECT_EQ(engine.ui().pressed(), nullptr);
}

// One press and release on a 100 x 100 button at the centre. The setup runs once the button exists
// and before the press, so it can alter the button or place other objects around it.
struct ClickCase {
  const char* name;
  std::function<void(EventSystemTest&, Button&)> setup;
  Vec2 pressAt, releaseAt;
  bool clicks;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ClickCases : public EventSystemTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickCases, ClickOnlyWhenPressAndReleaseResolveToTheSameLiveButton) {
  const ClickCase& c = GetParam();
  Button& b = button("BUTTON", {0, 0}, {100, 100}, 7);
  c.setup(*this, b);
  pointer(true, c.pressAt);
  pointer(false, c.releaseAt);
  // The button's binding is the only thing here that calls the target, so any recorded call means
  // a click.
  EXPECT_EQ(!target->calls.empty(), c.clicks) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickCases,
    ::testing::Values(
        ClickCase{"Plain", [](EventSystemTest&, Button&) {}, {0, 0}, {0, 0}, true},
        ClickCase{"NotInteractable",
                  [](EventSystemTest&, Button& b) { b.interactable = false; },
                  {0, 0},
                  {0, 0},
                  false},
        ClickCase{
            "ReleasedOffTheButton", [](EventSystemTest&, Button&) {}, {0, 0}, {200, 0}, false},
        ClickCase{
            "PressedOffReleasedOn", [](EventSystemTest&, Button&) {}, {200, 0}, {0, 0}, false},
        ClickCase{"ImageAboveBlocksIt",
                  [](EventSystemTest& fx, Button&) {
                    // A sibling created after the button lies on top of it. It takes the press,
                    // and the button is not among its parents, so nothing reaches the button.
                    fx.done(fx.image("COVER", {0, 0}, {50, 50}));
                  },
                  {0, 0},
                  {0, 0},
                  false},
        ClickCase{"ChildWithoutHandlerPassesThePressUp",
                  [](EventSystemTest& fx, Button& b) {
                    // The icon is the topmost hit, but being a child of the button it hands the
                    // press up to it, on release as well.
                    fx.done(fx.image("ICON", {0, 0}, {50, 50}, &b.object()));
                  },
                  {0, 0},
                  {0, 0},
                  true}),
    [](const ::testing::TestParamInfo<ClickCase>& caseInfo) {
      // The case name becomes part of the test's name, so it may hold only letters and digits and
      // must be unique in the list.
      return std::string(caseInfo.param.name);
    });

TEST_F(EventSystemTest, ButtonHiddenWhileHeldDoesNotClick) {
  Button& b = button("BUTTON", {0, 0}, {100, 100}, 1);
  pointer(true, {0, 0});
  // Hidden between press and release: the release is at the same point, yet the button that took
  // the press is no longer active.
  b.object().setActive(false);
  pointer(false, {0, 0});
  EXPECT_TRUE(target->calls.empty());
}

class InputFieldTest : public EventSystemTest {
 protected:
  void SetUp() override {
    // Runs first because it creates the target that the onEndEdit binding below needs.
    EventSystemTest::SetUp();
    Object& o = ui("MESSAGE_INPUT_FIELD", {0, 200}, {400, 60});
    field = &o.add<InputField>();
    field->characterLimit = 8;
    field->onEndEdit.push_back(UiBinding::to(*target, "OnEndEdit"));
    field->onEndEditCode.push_back([this](const std::string& t) { ended.push_back(t); });
    done(o);
  }
  InputField* field = nullptr;
  std::vector<std::string> ended;
};

TEST_F(InputFieldTest, PressFocusesTypingEditsAndEnterEndsTheEdit) {
  tap({0, 200});
  ASSERT_TRUE(field->isFocused());
  EXPECT_EQ(engine.ui().selected(), &field->object());

  type("ab\n\x01");  // control characters do not enter a one-line field
  // The frame is driven by hand here so that the paste falls between beginFrame() and step().
  engine.input().beginFrame();
  engine.input().paste("cd\xC3\xA9");  // "cdé": one character, two bytes
  engine.step();
  EXPECT_EQ(field->text, "abcd\xC3\xA9");
  // One backspace removes the whole character, both bytes of it; removing a single byte would
  // leave broken UTF-8.
  type("", {Key::Backspace});
  EXPECT_EQ(field->text, "abcd");
  // Four characters are already there and the limit is 8, so "efgh" enters and "ijk" is dropped.
  type("efghijk");
  EXPECT_EQ(field->text, "abcdefgh") << "cut at the character limit";
  EXPECT_TRUE(ended.empty());

  type("", {Key::Enter});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(engine.ui().selected(), nullptr);
  // Enter ends the edit once for each kind of listener: the binding is recorded by the target, and
  // the code listener receives the final text.
  EXPECT_EQ(target->calls, (std::vector<std::string>{"end edit"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"abcdefgh"}));

  type("zz");
  EXPECT_EQ(field->text, "abcdefgh") << "no typing without focus";
}

TEST_F(InputFieldTest, PressingElsewhereEndsTheEditOnceAndTheButtonStillClicks) {
  button("BUTTON_SAVE", {0, -200}, {100, 100}, 5);
  tap({0, 200});
  type("x");
  // The press takes the focus and ends the edit, and the click comes only with the release, hence
  // "end edit" before "stage 5".
  tap({0, -200});
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(target->calls, (std::vector<std::string>{"end edit", "stage 5"}));
  EXPECT_EQ(ended, (std::vector<std::string>{"x"}));

  tap({300, 400});  // nothing there: nothing more ends
  EXPECT_EQ(ended.size(), 1u);
}

TEST_F(InputFieldTest, HidingTheFieldEndsTheEditQuietly) {
  tap({0, 200});
  // Focus and selection are both dropped, but the code listener is not called, unlike after Enter
  // or a press elsewhere.
  field->object().setActive(false);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(engine.ui().selected(), nullptr);
  EXPECT_TRUE(ended.empty());
}

TEST_F(EventSystemTest, ScreenPointToLocalPointUndoesParentAndChildPlacement) {
  Object& panel = ui("PANEL", {100, 50}, {200, 200});
  panel.setLocalScale({2, 2, 1});
  done(panel);
  Object& area = ui("TOUCH_AREA", {10, -5}, {640, 640}, &panel);
  area.setLocalScale({0.5f, 0.25f, 1});
  done(area);

  // The area's pivot lies at world (100 + 2 * 10, 50 - 2 * 5) = (120, 40); one local unit
  // is 1 world unit across and 0.5 up.
  Vec2 local;
  // (130, 50) lies 10 right of and 10 above the pivot; divided by the combined scales 2 * 0.5 = 1
  // and 2 * 0.25 = 0.5, that gives (10, 20).
  ASSERT_TRUE(engine.ui().screenPointToLocalPointInRectangle(area, screen({130, 50}), local));
  EXPECT_NEAR(local.x, 10, 1e-4);
  EXPECT_NEAR(local.y, 20, 1e-4);

  // On a screen twice as wide everything scales with it.
  engine.setScreen({1280, 1920});
  // The centre is now (640, 960) and a world unit covers two pixels, so the same world point (130,
  // 50) sits at an offset of (260, 100).
  ASSERT_TRUE(engine.ui().screenPointToLocalPointInRectangle(area, {640 + 260, 960 + 100}, local));
  EXPECT_NEAR(local.x, 10, 1e-4);
  EXPECT_NEAR(local.y, 20, 1e-4);

  // A zero scale squeezes the area to no width, so no single local x matches a screen point and
  // the call must report failure.
  area.setLocalScale({0, 1, 1});
  EXPECT_FALSE(engine.ui().screenPointToLocalPointInRectangle(area, screen({0, 0}), local));
}

}  // namespace
}  // namespace peekshot::engine::test
