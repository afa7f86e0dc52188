#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/engine_components.h"
#include "engine/input/input.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace peekshot::engine::test {

// A component with button-callable methods that records its calls.
class CallTarget : public Component {
 public:
  static void describe(Describe<CallTarget>& d) {
    d.method("OnStagePressed", &CallTarget::OnStagePressed);
    d.method("OnEndEdit", &CallTarget::OnEndEdit);
  }
  void OnStagePressed(int index) { calls.push_back("stage " + std::to_string(index)); }
  void OnEndEdit() { calls.push_back("end edit"); }
  std::vector<std::string> calls;
};

// An engine with the engine's components, a 640 x 960 screen (one pixel per unit, so a
// screen point is the world point plus (320, 480)) and a canvas.
class UiFixture : public ::testing::Test {
 public:
  UiFixture() {
    registerEngineComponents(engine.registry());
    engine.registry().add<CallTarget>("CallTarget");
    canvas = &engine.createObject("CANVAS");
    canvas->add<Canvas>();
    canvas->add<RectTransform>();
    engine.initialise(*canvas);
  }

  // A UI object with a rectangle of `size` at `pos` (local to its parent, the canvas by
  // default). Call `done` once its components are added.
  Object& ui(const std::string& name, Vec2 pos, Vec2 size, Object* parent = nullptr) {
    Object& o = engine.createObject(name);
    o.setParent(parent ? parent : canvas, false);
    o.setLocalPosition({pos.x, pos.y, 0});
    o.add<RectTransform>().size = size;
    return o;
  }
  void done(Object& o) { engine.initialise(o); }

  static Vec2 screen(Vec2 world) { return {world.x + 320, world.y + 480}; }

  // One frame with the primary pointer going down (or up) at a world point.
  void pointer(bool down, Vec2 world) {
    engine.input().beginFrame();
    engine.input().mouseButton(down, screen(world));
    engine.step();
  }
  void tap(Vec2 world) {
    pointer(true, world);
    pointer(false, world);
  }
  // One frame in which `text` is typed and the given keys go down.
  void type(const std::string& text, std::vector<Key> keys = {}) {
    Input& in = engine.input();
    in.beginFrame();
    if (!text.empty()) in.text(text);
    for (Key k : keys) {
      in.key(k, true);
      in.key(k, false);
    }
    engine.step();
  }

  ServiceSet services;
  StandardEngine engine{services};
  Object* canvas = nullptr;
};

}  // namespace peekshot::engine::test
