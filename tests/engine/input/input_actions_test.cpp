/*
 * Checks how named actions, built from a JSON description, turn successive gamepad states into
 * performed and cancelled callbacks. The fixture builds one set, hooks callbacks that write to a
 * log and two fields, and switches the map on; the tests push pad states through evaluate() and
 * compare the log with the fields. Sets register with a shared InputActions, so one state reaches
 * the enabled maps of several sets. The last parts drive the same actions from keyboard events and
 * check that a bad description throws without leaving anything registered.
 */
#include "engine/input/input_actions.h"

#include <gtest/gtest.h>

#include <ostream>

#include <stdexcept>
#include <string>
#include <vector>

namespace peekshot::engine {
namespace {

// Move is declared as a Button although it is bound to a stick: it has a press and a release, yet
// its value still reads as a Vec2. The order counts too, since CallbackMayDisableItsOwnMap needs
// Move to be evaluated before Attack.
constexpr const char* kControls = R"({
  "name": "PlayerControls",
  "maps": [{"name": "GamePlay", "actions": [
    {"name": "Move", "type": "Button", "binding": "<Gamepad>/leftStick"},
    {"name": "Attack", "type": "Button", "binding": "<Gamepad>/buttonWest"}]}]
})";

// The other fields keep their defaults, so feeding this after a state with buttonWest set also
// releases the west button.
GamepadState stick(float x, float y) {
  GamepadState p;
  p.leftStick = {x, y};
  return p;
}

// A player-like listener: the stick direction captured at the press, the west button.
class InputActionsTest : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp makes GoogleTest skip the test body, so the tests can use map, move
  // and attack without checking them again.
  void SetUp() override {
    map = asset.findMap("GamePlay");
    ASSERT_NE(map, nullptr);
    move = map->findAction("Move");
    attack = map->findAction("Attack");
    ASSERT_TRUE(move && attack);
    move->onPerformed([this](InputAction& a) {
      leftStick = a.readVec2();
      log.push_back("move+");
    });
    move->onCancelled([this](InputAction&) {
      leftStick = {};
      log.push_back("move-");
    });
    attack->onPerformed([this](InputAction&) {
      west = true;
      log.push_back("attack+");
    });
    attack->onCancelled([this](InputAction&) {
      west = false;
      log.push_back("attack-");
    });
    // Comes after the callbacks are attached, so no input step can run with half of the listeners
    // in place.
    map->enable();
  }

  void feed(const GamepadState& pad) { system.evaluate(pad); }

  // Declared before the asset that registers with it: members are destroyed in reverse order, so
  // the asset can still leave the system while the system exists.
  InputActions system;
  InputActionAsset asset{system, kControls};
  // These three pointers are borrowed from the asset in SetUp; the fixture never frees them.
  InputActionMap* map = nullptr;
  InputAction* move = nullptr;
  InputAction* attack = nullptr;
  Vec2 leftStick;
  bool west = false;
  std::vector<std::string> log;
};

// Pressing and releasing have separate thresholds. A push of length 0.3 does not press and (0.6,
// 0.2), about 0.63 long, does; once pressed, 0.4 still holds and (0.1, 0.1), about 0.14 long, lets
// go.
TEST_F(InputActionsTest, StickPerformsOnceWithTheValueAtThePress) {
  feed(stick(0.3f, 0));  // below the press point
  EXPECT_TRUE(log.empty());
  feed(stick(0.6f, 0.2f));
  EXPECT_EQ(log, (std::vector<std::string>{"move+"}));
  EXPECT_EQ(leftStick, (Vec2{0.6f, 0.2f}));
  EXPECT_TRUE(move->isPressed());

  // Turning the stick without letting go keeps the first direction.
  feed(stick(0, -1));
  feed(stick(-0.4f, 0));  // above the release point: still held
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(leftStick, (Vec2{0.6f, 0.2f}));
  // The action itself reports the live stick, while leftStick holds what the callback read at the
  // press.
  EXPECT_EQ(move->readVec2(), (Vec2{-0.4f, 0}));

  // The release runs the cancel callback, which clears leftStick. Without it the push to (0, 0.9)
  // below would not count as a new press and its direction would not be taken.
  feed(stick(0.1f, 0.1f));
  EXPECT_EQ(log, (std::vector<std::string>{"move+", "move-"}));
  EXPECT_EQ(leftStick, (Vec2{0, 0}));
  EXPECT_FALSE(move->isPressed());

  feed(stick(0, 0.9f));
  EXPECT_EQ(leftStick, (Vec2{0, 0.9f}));
}

TEST_F(InputActionsTest, DisablingWhileWestIsHeldCancelsIt) {
  GamepadState firing;
  firing.buttonWest = true;
  feed(firing);
  ASSERT_TRUE(west);
  // Switching off cancels held actions at once: the checks below follow without another feed().
  map->disable();
  EXPECT_FALSE(west);
  EXPECT_FALSE(attack->isPressed());
  EXPECT_FALSE(map->enabled());
  EXPECT_EQ(log, (std::vector<std::string>{"attack+", "attack-"}));

  // A disabled map hears nothing, held or new.
  feed(firing);
  feed(stick(1, 0));
  EXPECT_EQ(log.size(), 2u);
  EXPECT_FALSE(west);

  // Switched on again with the button still down, it fires at the next input step.
  map->enable();
  // The switch-off also cleared the pressed state, so a button that never physically came up
  // counts as a fresh press here.
  feed(firing);
  EXPECT_TRUE(west);
}

TEST_F(InputActionsTest, CallbackMayDisableItsOwnMap) {
  // Added beside the callback from SetUp, not in place of it. That one runs first and logs
  // "move+"; this one then disables the map, which logs "move-". Run the other way round, the log
  // would be reversed.
  move->onPerformed([this](InputAction&) { map->disable(); });
  GamepadState both = stick(1, 0);
  both.buttonWest = true;
  // The map goes off in the middle of this call, so evaluate() has to notice that between two
  // actions and not just at its start.
  feed(both);
  // Move fired and was cancelled by the switch-off; Attack, later in the map, never ran.
  EXPECT_EQ(log, (std::vector<std::string>{"move+", "move-"}));
  EXPECT_FALSE(west);
  EXPECT_FALSE(map->enabled());
}

TEST_F(InputActionsTest, DestroyedSetLeavesTheSystem) {
  {
    // Lives in an inner block so that its destructor runs before the last feed(), while the system
    // and the fixture's own set carry on.
    InputActionAsset other(system, kControls);
    other.enable();
    int fired = 0;
    other.findMap("GamePlay")->findAction("Attack")->onPerformed([&](InputAction&) { ++fired; });
    GamepadState firing;
    firing.buttonWest = true;
    feed(firing);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(west);  // both sets heard the same pad
  }
  // This state has the west button up, so the fixture's Attack is cancelled in the same step in
  // which its Move is pressed.
  feed(stick(1, 0));  // would touch the destroyed set if it were still registered
  EXPECT_EQ(leftStick, (Vec2{1, 0}));
}

TEST(InputActionsThroughInput, KeyboardStandInDrivesActions) {
  Input input;
  InputActionAsset asset(input.actions(), kControls);
  asset.enable();
  bool west = false;
  Vec2 dir;
  auto* map = asset.findMap("GamePlay");
  map->findAction("Attack")->onPerformed([&](InputAction&) { west = true; });
  map->findAction("Move")->onPerformed([&](InputAction& a) { dir = a.readVec2(); });
  input.beginFrame();
  input.key(Key::Space, true);
  input.key(Key::W, true);
  // Nothing here calls evaluate(): endFeed() turns the keys into a pad state, Space as west and W
  // as (0, 1), and runs the actions on it, so the callbacks have finished when it returns.
  input.endFeed();
  EXPECT_TRUE(west);
  EXPECT_EQ(dir, (Vec2{0, 1}));
}

struct BadDescription {
  const char* name;
  const char* json;
  const char* message;  // a part of the error text
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const BadDescription& c, std::ostream* os) { *os << c.name; }
};

// Each case runs as a test of its own, so one wrong message does not hide the others.
class InputActionAssetErrors : public ::testing::TestWithParam<BadDescription> {};

TEST_P(InputActionAssetErrors, ThrowWithAClearMessage) {
  const BadDescription& c = GetParam();
  InputActions system;
  try {
    InputActionAsset asset(system, c.json);
    // Reached when the constructor accepted the description. FAIL() records the failure and
    // returns from the test; it is not an exception, so the handler below does not see it.
    FAIL() << "no error for " << c.json;
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  // A constructor that throws runs no destructor for its own object, so a set registered too early
  // would leave a dangling entry for this call to walk into.
  system.evaluate(stick(1, 0));  // nothing was left registered
}

// Each description is sound up to the one defect its name gives, so that another check cannot
// answer first. The names become part of the test names, so they must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputActionAssetErrors,
    ::testing::Values(
        BadDescription{"not_json", "{", "not valid JSON"},
        BadDescription{"no_set_name", R"({"maps": []})", "input action set has no \"name\""},
        BadDescription{"no_maps", R"({"name": "P"})", "has no \"maps\" list"},
        BadDescription{"map_without_name", R"({"name": "P", "maps": [{"actions": []}]})",
                       "a map has no \"name\""},
        BadDescription{"action_without_name",
                       R"({"name": "P", "maps": [{"name": "G", "actions": [
                          {"type": "Button", "binding": "<Gamepad>/leftStick"}]}]})",
                       "map \"G\": an action has no \"name\""},
        BadDescription{"unknown_binding",
                       R"({"name": "P", "maps": [{"name": "G", "actions": [
                          {"name": "Move", "type": "Button", "binding": "<Gamepad>/dpad"}]}]})",
                       "action \"Move\": unknown binding \"<Gamepad>/dpad\""},
        BadDescription{"unknown_type",
                       R"({"name": "P", "maps": [{"name": "G", "actions": [
                          {"name": "Move", "type": "Value", "binding": "<Gamepad>/leftStick"}]}]})",
                       "unknown type \"Value\""},
        BadDescription{"no_binding",
                       R"({"name": "P", "maps": [{"name": "G", "actions": [
                          {"name": "Move", "type": "Button"}]}]})",
                       "has no \"binding\""},
        BadDescription{"duplicate_action",
                       R"({"name": "P", "maps": [{"name": "G", "actions": [
                          {"name": "A", "type": "Button", "binding": "<Gamepad>/buttonWest"},
                          {"name": "A", "type": "Button", "binding": "<Gamepad>/buttonEast"}]}]})",
                       "two actions named \"A\""}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace peekshot::engine
