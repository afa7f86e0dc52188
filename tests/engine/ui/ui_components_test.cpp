/*
 * Checks widgets by the values they report, from button bindings read out of JSON to slider
 * clamping, the tint of a disabled button's image and the placement of text. The binding tests go
 * through the component registry: a field reader looks up names in the fake load context, and work
 * it defers runs in `finish`. A bad binding surfaces as a LoadError, which the fixture turns into
 * a string to search. Calls that get through land in the list of the shared CallTarget, so order
 * and arguments can be compared at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace peekshot::engine::test {
namespace {

// Reads fields the way the scene loader does: references resolve in `finish`.
class FakeLoadContext : public LoadContext {
 public:
  explicit FakeLoadContext(Engine& e) : m_engine(e) {}
  Engine& engine() override { return m_engine; }
  AssetStore& assets() override { return m_engine.assets(); }
  // Gives null for an unknown name instead of throwing, which leaves the wording of the error to
  // the code that asked.
  Object* findObject(std::string_view name) override {
    auto it = objects.find(std::string(name));
    return it == objects.end() ? nullptr : it->second;
  }
  void defer(std::function<void()> fn) override { m_deferred.push_back(std::move(fn)); }
  [[noreturn]] void fail(const std::string& message) override { throw LoadError(message); }
  void finish() {
    // The list is moved out first, so a function that defers more work while running adds to the
    // member and not to the vector being walked. If one throws, the remaining ones are dropped
    // with the local list and do not leak into the next read.
    auto deferred = std::move(m_deferred);
    m_deferred.clear();
    for (auto& fn : deferred) fn();
  }
  // Filled by the test, not from the engine: an object has to be entered here by name before a
  // binding can refer to it. The pointers are not owned.
  std::map<std::string, Object*> objects;

 private:
  Engine& m_engine;
  std::vector<std::function<void()>> m_deferred;
};

class UiComponentsTest : public UiFixture {
 protected:
  void SetUp() override {
    Object& t = engine.createObject("MAIN_GAME");
    target = &t.add<CallTarget>();
    engine.initialise(t);
    ctx.objects["MAIN_GAME"] = &t;
  }
  // Reads a button's fields from JSON; the error text, empty on success.
  std::string readButton(Button& b, const Json& fields) {
    const ComponentType* type = engine.registry().find<Button>();
    try {
      // `findField` is dereferenced unchecked, so each key passed in has to be a field that Button
      // describes.
      for (auto& [key, value] : fields.items()) type->findField(key)->read(b, value, ctx);
      ctx.finish();
    } catch (const LoadError& e) {
      return e.what();
    }
    return {};
  }
  CallTarget* target = nullptr;
  FakeLoadContext ctx{engine};
};

TEST_F(UiComponentsTest, ButtonBindingsFromSceneDataCallTheirMethodsAndWriteBackTheSame) {
  Object& o = ui("BUTTON_STAGE_2", {0, 0}, {10, 10});
  Button& b = o.add<Button>();
  done(o);
  // Three shapes of binding: a method without argument, one with its argument, and a method that
  // takes an int but is given none. The last is called with 0, hence "stage 0" below.
  Json onClick = Json::array({"@MAIN_GAME.CallTarget.OnEndEdit",
                              {{"call", "@MAIN_GAME.CallTarget.OnStagePressed"}, {"arg", 2}},
                              "@MAIN_GAME.CallTarget.OnStagePressed"});
  ASSERT_EQ(readButton(b, {{"onClick", onClick}, {"interactable", false}}), "");
  EXPECT_FALSE(b.click()) << "not interactable";
  b.interactable = true;
  EXPECT_TRUE(b.click());
  EXPECT_EQ(target->calls, (std::vector<std::string>{"end edit", "stage 2", "stage 0"}));

  Json written = b.type()->writeFields(b);
  // The third binding comes back as a plain string, without an added "arg" of 0.
  EXPECT_EQ(written["onClick"], onClick);
  EXPECT_EQ(written["interactable"], true);

  // A target that is gone is skipped, not called.
  target->object().destroy();
  engine.step();
  // True means the button took the click, even though its bindings no longer have a target to
  // call.
  EXPECT_TRUE(b.click());
}

TEST_F(UiComponentsTest, BadBindingsNameWhatIsWrong) {
  struct Case {
    Json binding;
    std::string mentions;
  };
  // The cases fail at successive stages: the form of the reference (three times, the last lacking
  // "call"), the object, the component, the method, and finally the argument.
  std::vector<Case> cases = {
      {"MAIN_GAME.CallTarget.OnEndEdit", "@OBJECT.Type.Method"},
      {"@MAIN_GAME.OnEndEdit", "@OBJECT.Type.Method"},
      {{{"arg", 1}}, "@OBJECT.Type.Method"},
      {"@MISSING.CallTarget.OnEndEdit", "no object named \"MISSING\""},
      {"@MAIN_GAME.Slider.OnEndEdit", "has no component Slider"},
      {"@MAIN_GAME.CallTarget.OnNothing", "no method \"OnNothing\""},
      {{{"call", "@MAIN_GAME.CallTarget.OnEndEdit"}, {"arg", 3}}, "takes no argument"},
      {{{"call", "@MAIN_GAME.CallTarget.OnStagePressed"}, {"arg", "two"}}, "integer"},
  };
  for (const Case& c : cases) {
    Object& o = ui("B", {0, 0}, {10, 10});
    Button& b = o.add<Button>();
    std::string error = readButton(b, {{"onClick", Json::array({c.binding})}});
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.binding.dump() << " gave: " << error;
  }
}

TEST(SliderTest, ValueStaysInsideTheRange) {
  struct Case {
    float min, max, value, expected, normalized;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A value maps to (value - min) / (max - min), so 15 in 10..20 gives 0.5. NaN falls to the
  // minimum, and the empty range 5..5 reports 0 where the division would be 0 / 0.
  for (const Case& c : std::vector<Case>{{0, 1, 0.25f, 0.25f, 0.25f},
                                         {0, 1, 1.5f, 1, 1},
                                         {0, 1, -2, 0, 0},
                                         {0, 1, nan, 0, 0},
                                         {10, 20, 15, 15, 0.5f},
                                         {10, 20, 0, 10, 0},
                                         {5, 5, 7, 5, 0}}) {
    Slider s;
    s.setMinValue(c.min);
    s.setMaxValue(c.max);
    // Set last, because changing a limit also clamps the value held at that moment.
    s.setValue(c.value);
    EXPECT_FLOAT_EQ(s.value(), c.expected) << c.min << ".." << c.max << " set " << c.value;
    EXPECT_FLOAT_EQ(s.normalizedValue(), c.normalized);
  }
  // Narrowing the range pulls the value in.
  Slider s;
  s.setValue(0.9f);
  s.setMaxValue(0.5f);
  EXPECT_FLOAT_EQ(s.value(), 0.5f);
}

TEST_F(UiComponentsTest, ImageOfAButtonThatIsNotInteractableIsGreyed) {
  Object& o = ui("BUTTON_STAGE_4", {0, 0}, {10, 10});
  Image& img = o.add<Image>();
  img.color = {1, 0.5f, 1, 1};
  Button& b = o.add<Button>();
  done(o);
  EXPECT_EQ(img.drawColor(), (Color{1, 0.5f, 1, 1}));
  b.interactable = false;
  Color c = img.drawColor();
  // Red and green are scaled by 0.78 (0.5 becomes 0.39) and alpha is halved. The colour follows
  // `interactable` with no frame in between.
  EXPECT_FLOAT_EQ(c.r, 0.78f);
  EXPECT_FLOAT_EQ(c.g, 0.39f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST(TextLayoutTest, AnchorsPlaceTheBlockInsideTheRectangle) {
  Rect r{-50, -20, 100, 40};
  struct Case {
    TextAnchor anchor;
    float x, y;
  };
  // The rectangle spans -50..50 by -20..20 with y pointing up, and the result is the block's lower
  // left corner. For a 30 x 10 block, UpperLeft gives y = 20 - 10 = 10 and LowerRight gives x = 50
  // - 30 = 20.
  for (const Case& c : std::vector<Case>{{TextAnchor::UpperLeft, -50, 10},
                                         {TextAnchor::MiddleCenter, -15, -5},
                                         {TextAnchor::LowerRight, 20, -20},
                                         {TextAnchor::UpperRight, 20, 10}}) {
    Rect p = placeText(r, 30, 10, c.anchor);
    EXPECT_FLOAT_EQ(p.x, c.x) << FieldTraits<TextAnchor>::write(c.anchor);
    EXPECT_FLOAT_EQ(p.y, c.y) << FieldTraits<TextAnchor>::write(c.anchor);
  }
}

}  // namespace
}  // namespace peekshot::engine::test
