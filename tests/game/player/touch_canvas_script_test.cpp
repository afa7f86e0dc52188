#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/player/touch_canvas_script.h"
#include "support/game_fixture.h"

namespace peekshot::game {

using namespace engine;
namespace {

using engine::Vec2;

// A canvas with TOUCH_AREA on the lower half of the screen and a button image on top of
// its left part.
class TouchCanvasTest : public test::GameFixture {
 protected:
  TouchCanvasTest() {
    scenes.add("Stage1", [](engine::Engine& e, engine::Scene& s) {
      engine::Object& canvas = e.createObject("CANVAS", &s);
      canvas.add<engine::Canvas>();
      canvas.add<TouchCanvasScript>();
      auto area = [&](const char* name, Vec2 pos, Vec2 size) {
        engine::Object& o = e.createObject(name, &s);
        o.setLocalPosition({pos.x, pos.y, 0});
        o.add<engine::RectTransform>().size = size;
        o.add<engine::Image>();
        o.setParent(&canvas, false);
      };
      area("TOUCH_AREA", {0, -240}, {640, 480});
      area("BUTTON", {-200, -240}, {200, 200});
      e.initialise(canvas);
    });
    open("Stage1");
    engine.step();
  }
  TouchCanvasScript& touch() { return *engine.findComponent<TouchCanvasScript>(); }
};

TEST_F(TouchCanvasTest, TouchesInOrderDecideAndUiAboveTheAreaStillCounts) {
  auto& in = engine.input();
  EXPECT_FALSE(touch().IsTouchAreaPressed());
  EXPECT_EQ(touch().TouchAreaXYPressed().x, TouchCanvasScript::kNone);
  in.touchDown(1, {320, 800});  // upper half: not on the area
  in.touchDown(2, {120, 240});  // on the button, which lies on the area
  in.touchDown(3, {500, 100});
  EXPECT_TRUE(touch().IsTouchAreaPressed());
  EXPECT_EQ(touch().TouchAreaXYPressed(), (Vec2{120, 240}));
  // Local to the area's rectangle: its centre is at screen (320, 240).
  EXPECT_EQ(touch().UpdateTouchAreaPressed(), (Vec2{-200, 0}));
  in.touchUp(1);
  in.touchUp(2);
  in.touchUp(3);
  in.mouseButton(true, {600, 50});
  EXPECT_EQ(touch().TouchAreaXYPressed(), (Vec2{600, 50}));
  in.mouseButton(false, {600, 50});
  EXPECT_FALSE(touch().IsTouchAreaPressed());
}

// While the next scene is loaded on top for a frame, its own "TOUCH_AREA" must not count
// as this canvas's.
TEST_F(TouchCanvasTest, AnotherScenesTouchAreaIsNotThisCanvas) {
  scenes.add("Stage2", [](engine::Engine& e, engine::Scene& s) {
    engine::Object& canvas = e.createObject("CANVAS", &s);
    canvas.add<engine::Canvas>().sortingOrder = 10;
    engine::Object& o = e.createObject("TOUCH_AREA", &s);
    o.setLocalPosition({0, 240, 0});
    o.add<engine::RectTransform>().size = {640, 480};
    o.add<engine::Image>();
    o.setParent(&canvas, false);
    e.initialise(canvas);
  });
  engine.scenes().load("Stage2", engine::LoadMode::Additive);
  engine.scenes().process();
  engine.step();
  ASSERT_EQ(loadedNames().size(), 2u);
  engine.input().touchDown(1, {320, 800});  // on Stage2's area only
  EXPECT_FALSE(touch().IsTouchAreaPressed());
  engine.input().touchDown(2, {320, 100});  // on this canvas's area
  EXPECT_EQ(touch().TouchAreaXYPressed(), (Vec2{320, 100}));
}

}  // namespace
}  // namespace peekshot::game
