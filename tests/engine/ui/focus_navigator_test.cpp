#include "engine/ui/focus_navigator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "ui_fixture.h"

namespace peekshot::engine::test {
namespace {

class FocusNavigatorTest : public UiFixture {
 public:
  FocusNavigatorTest() {
    Object& t = engine.createObject("TARGET");
    target = &t.add<CallTarget>();
    engine.initialise(t);
  }
  Button& button(const std::string& name, Vec2 pos, int arg, Object* parent = nullptr) {
    Object& o = ui(name, pos, {100, 60}, parent);
    o.add<Image>();
    Button& b = o.add<Button>();
    b.onClick.push_back(UiBinding::to(*target, "OnStagePressed", arg));
    done(o);
    return b;
  }
  // One frame with these keys pressed (and released) and these pad buttons tapped.
  void keys(std::vector<Key> pressed, GamepadState pad = {}) {
    Input& in = engine.input();
    in.beginFrame();
    for (Key k : pressed) in.key(k, true);
    in.setGamepad(pad);
    engine.step();
    for (Key k : pressed) in.key(k, false);
  }
  std::string focused() {
    Object* o = engine.ui().focus().focused();
    return o && engine.ui().focus().markShown() ? o->name() : "";
  }
  std::vector<std::string> reachable() {
    std::vector<std::string> out;
    for (Object* o : engine.ui().focus().reachable()) out.push_back(o->name());
    return out;
  }
  CallTarget* target = nullptr;
};

TEST_F(FocusNavigatorTest, ReadingOrderTabWrapsAndTheFirstKeyOnlyShowsTheMark) {
  button("C", {150, 0}, 3);
  button("A", {-150, 10}, 1);  // same row as C and B, a little higher
  button("B", {0, -5}, 2);
  button("D", {0, -200}, 4);
  EXPECT_EQ(reachable(), (std::vector<std::string>{"A", "B", "C", "D"}));
  keys({Key::Tab});
  EXPECT_EQ(focused(), "A");
  keys({Key::Tab});
  EXPECT_EQ(focused(), "B");
  keys({Key::Shift, Key::Tab});
  EXPECT_EQ(focused(), "A");
  keys({Key::Shift, Key::Tab});
  EXPECT_EQ(focused(), "D");  // wraps backwards
  keys({Key::Enter});
  EXPECT_EQ(target->calls, (std::vector<std::string>{"stage 4"}));
}

TEST_F(FocusNavigatorTest, ArrowsPadAndStickGoToTheNearestAheadOrTheNamedNeighbour) {
  Button& a = button("A", {-150, 100}, 1);
  button("B", {150, 100}, 2);
  button("C", {-150, -100}, 3);
  Button& d = button("D", {150, -100}, 4);
  keys({Key::Right});  // shows the mark on A
  keys({Key::Right});
  EXPECT_EQ(focused(), "B");
  GamepadState down;
  down.dpadDown = true;
  keys({}, down);
  EXPECT_EQ(focused(), "D");
  keys({});  // the D-pad is let go
  GamepadState left;
  left.leftStick = {-0.9f, 0.1f};
  keys({}, left);
  EXPECT_EQ(focused(), "C");
  // Nothing further left: the focus stays.
  keys({Key::Left});
  EXPECT_EQ(focused(), "C");
  // Scene data may name a neighbour where the layout would lead elsewhere.
  a.navDown.reset(&d.object());
  keys({Key::Up});
  EXPECT_EQ(focused(), "A");
  keys({Key::Down});
  EXPECT_EQ(focused(), "D");
  GamepadState south;
  south.buttonSouth = true;
  keys({}, south);
  EXPECT_EQ(target->calls, (std::vector<std::string>{"stage 4"}));
}

TEST_F(FocusNavigatorTest, ACoveringPanelTakesTheFocusAndTheBackKeyClosesItFirst) {
  button("UNDER", {0, 0}, 1);
  Object& panel = ui("PANEL", {0, 0}, {640, 960});
  panel.add<Image>();  // takes every tap: nothing under it is reachable
  done(panel);
  Button& close = button("CLOSE", {-250, 400}, 9, &panel);
  close.cancel = true;
  close.onClickCode.push_back([&] { panel.setActive(false); });
  button("OK", {0, -300}, 2, &panel);
  close.firstFocus = false;
  EXPECT_EQ(reachable(), (std::vector<std::string>{"CLOSE", "OK"}));

  keys({Key::Tab});
  EXPECT_EQ(focused(), "CLOSE");
  keys({Key::Back});
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_FALSE(engine.input().keyWentDown(Key::Back)) << "the key was taken by the panel";
  // The mark moves to what shows now.
  keys({});
  EXPECT_EQ(focused(), "UNDER");
  // Nothing open: the key goes on to the scene.
  keys({Key::Back});
  EXPECT_TRUE(engine.input().keyWentDown(Key::Back));
}

TEST_F(FocusNavigatorTest, PointerUseHidesTheMarkAndCanvasesCanOptOut) {
  button("A", {0, 0}, 1);
  keys({Key::Tab});
  EXPECT_EQ(focused(), "A");
  engine.input().beginFrame();  // the mouse moves
  engine.input().mouseMove(screen({200, 200}));
  engine.step();
  EXPECT_EQ(focused(), "");
  canvas->get<Canvas>()->navigation = false;
  keys({Key::Tab});
  EXPECT_EQ(focused(), "");
  EXPECT_TRUE(reachable().empty());
}

TEST_F(FocusNavigatorTest, AFieldBeingEditedKeepsItsKeys) {
  Object& o = ui("FIELD", {0, 0}, {300, 60});
  InputField& field = o.add<InputField>();
  field.text = "https://";
  field.selectOnFocus = true;
  done(o);
  button("B", {0, -200}, 2);
  keys({Key::Tab});
  keys({Key::Enter});  // starts the edit, all of "https://" selected
  EXPECT_TRUE(field.isFocused());
  type("http://a.b");
  EXPECT_EQ(field.text, "http://a.b");
  keys({Key::Home, Key::Delete});
  keys({Key::End});
  keys({Key::Left});
  keys({Key::Down});  // moves the caret's field nowhere, and no focus
  type("X");
  EXPECT_EQ(field.text, "ttp://a.Xb");
  EXPECT_TRUE(field.isFocused());
  EXPECT_TRUE(target->calls.empty());
}

}  // namespace
}  // namespace peekshot::engine::test
