/*
 * Checks how raw mouse, touch, key and pad events become the state that is read once per frame.
 * Events are fed between beginFrame() and endFeed(), and the tests query after that: edges and
 * text last one frame, while holds and positions carry over. Mouse and touches share a single
 * pointer, and keys stand in for the pad's stick and west button. The tests therefore run frame by
 * frame, and an empty frame is how they see an edge expire.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <string>
#include <vector>

namespace peekshot::engine {
namespace {

// Compared as a whole, so a single EXPECT_EQ also catches an edge that should not be there. The
// values stand in the order down, held, up.
struct Edges {
  bool down, held, up;
  friend bool operator==(const Edges&, const Edges&) = default;
};

Edges edges(const Input& in) {
  return {in.pointerWentDown(), in.pointerHeld(), in.pointerWentUp()};
}

// Keeps the call order in one place: beginFrame() drops the last frame's edges and text, and
// endFeed() closes the frame before anything is queried.
void frame(Input& in, const std::function<void()>& feed) {
  in.beginFrame();
  feed();
  in.endFeed();
}

TEST(InputPointer, MouseEdgesLastOneFrame) {
  Input in;
  frame(in, [&] { in.mouseButton(true, {10, 20}); });
  EXPECT_EQ(edges(in), (Edges{true, true, false}));
  EXPECT_EQ(in.pointerPosition(), (Vec2{10, 20}));

  frame(in, [&] { in.mouseMove({15, 25}); });
  EXPECT_EQ(edges(in), (Edges{false, true, false}));
  EXPECT_EQ(in.pointerPosition(), (Vec2{15, 25}));

  // The release carries a position of its own, and the pointer moves there even without a
  // mouseMove().
  frame(in, [&] { in.mouseButton(false, {16, 26}); });
  EXPECT_EQ(edges(in), (Edges{false, false, true}));
  EXPECT_EQ(in.pointerPosition(), (Vec2{16, 26}));

  frame(in, [] {});
  EXPECT_EQ(edges(in), (Edges{false, false, false}));
}

// Held describes the end of the frame while the edges tell what happened during it, so a tap
// shorter than a frame gives down and up without held. Code that looked at held alone would miss
// it.
TEST(InputPointer, PressAndReleaseInOneFrameShowBothEdges) {
  Input in;
  frame(in, [&] {
    in.mouseButton(true, {1, 1});
    in.mouseButton(false, {1, 1});
  });
  EXPECT_EQ(edges(in), (Edges{true, false, true}));

  frame(in, [&] {
    in.touchDown(7, {5, 5});
    // touchUp() takes no position, so the pointer stays at the finger's last one, (5, 5).
    in.touchUp(7);
  });
  EXPECT_EQ(edges(in), (Edges{true, false, true}));
  EXPECT_EQ(in.pointerPosition(), (Vec2{5, 5}));
}

TEST(InputPointer, TouchWinsOverMouseAndHandsBack) {
  Input in;
  frame(in, [&] { in.mouseButton(true, {100, 100}); });
  frame(in, [&] { in.touchDown(1, {300, 400}); });
  EXPECT_EQ(in.pointerPosition(), (Vec2{300, 400}));
  EXPECT_TRUE(in.pointerHeld());
  EXPECT_TRUE(in.mouseHeld());
  // A change of the finger or button behind the pointer is a new press, so a drag never
  // jumps from one to the other.
  EXPECT_TRUE(in.pointerWentDown());

  // The mouse button has been down all along, so the pointer goes back to it. The finger's release
  // and the mouse's new press fall in one frame, which sets all three flags.
  frame(in, [&] { in.touchUp(1); });
  EXPECT_EQ(in.pointerPosition(), (Vec2{100, 100}));
  EXPECT_EQ(edges(in), (Edges{true, true, true}));
}

// Order means order of arrival, not the id: 42 came before 3 and so leads.
TEST(InputPointer, FirstTouchInOrderDecides) {
  Input in;
  frame(in, [&] {
    in.touchDown(42, {10, 10});
    in.touchDown(3, {90, 90});
  });
  EXPECT_EQ(in.pointerPosition(), (Vec2{10, 10}));
  ASSERT_EQ(in.touches().size(), 2u);
  EXPECT_EQ(in.touches()[0].id, 42);

  frame(in, [&] { in.touchMove(3, {80, 80}); });
  EXPECT_EQ(in.pointerPosition(), (Vec2{10, 10}));
  EXPECT_EQ(edges(in), (Edges{false, true, false}));

  // Finger 3 takes over at (80, 80), where it moved while it was not leading, so the positions of
  // the other fingers are tracked as well.
  frame(in, [&] { in.touchUp(42); });
  EXPECT_EQ(in.pointerPosition(), (Vec2{80, 80}));
  EXPECT_EQ(edges(in), (Edges{true, true, true}));

  // The pointer rests where the last finger left, not where the (idle) mouse is.
  frame(in, [&] {
    // The move counts although the finger lifts in the same frame, so the pointer ends at (70, 60)
    // and not at (80, 80).
    in.touchMove(3, {70, 60});
    in.touchUp(3);
  });
  EXPECT_EQ(edges(in), (Edges{false, false, true}));
  EXPECT_EQ(in.pointerPosition(), (Vec2{70, 60}));
  frame(in, [] {});
  EXPECT_EQ(in.pointerPosition(), (Vec2{70, 60}));
}

TEST(InputKeys, EdgesAndHolding) {
  Input in;
  frame(in, [&] { in.key(Key::Enter, true); });
  EXPECT_TRUE(in.keyWentDown(Key::Enter));
  EXPECT_TRUE(in.keyHeld(Key::Enter));
  frame(in, [] {});
  EXPECT_FALSE(in.keyWentDown(Key::Enter));
  EXPECT_TRUE(in.keyHeld(Key::Enter));
  frame(in, [&] { in.key(Key::Enter, false); });
  EXPECT_FALSE(in.keyHeld(Key::Enter));
}

// Pieces of text within one frame are joined in order, "ab" and "c" giving "abc"; pasted text is
// kept apart from typed text.
TEST(InputKeys, TextAndPasteLastOneFrame) {
  Input in;
  frame(in, [&] {
    in.text("ab");
    in.text("c");
    in.paste("http://x");
  });
  EXPECT_EQ(in.typedText(), "abc");
  EXPECT_EQ(in.pastedText(), "http://x");
  frame(in, [] {});
  EXPECT_EQ(in.typedText(), "");
  EXPECT_EQ(in.pastedText(), "");
}

// The keys and the pad state fed in one frame, then the stick and west button expected from
// merging them.
struct StandInCase {
  const char* name;
  std::vector<Key> keys;
  GamepadState pad;
  Vec2 stick;
  bool west;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const StandInCase& c, std::ostream* os) { *os << c.name; }
};

class InputStandIn : public ::testing::TestWithParam<StandInCase> {};

// All keys go down in the first frame, with no earlier key direction to change from, so the
// one-frame gap tested in InputStandInTurn does not come in: Right and Up give (1, 1) at once.
TEST_P(InputStandIn, MergesKeyboardWithPad) {
  const StandInCase& c = GetParam();
  Input in;
  frame(in, [&] {
    for (Key k : c.keys) in.key(k, true);
    in.setGamepad(c.pad);
  });
  EXPECT_EQ(in.gamepad().leftStick, c.stick);
  EXPECT_EQ(in.gamepad().buttonWest, c.west);
}

GamepadState pad(Vec2 stick, bool west = false) {
  GamepadState p;
  p.leftStick = stick;
  p.buttonWest = west;
  p.connected = true;
  return p;
}

// Each axis adds up its keys as -1 or +1, so Left and D cancel and a diagonal is not shortened to
// length 1. A pushed stick replaces the keys instead of adding to them: (0.5, 0.25) wins over
// Left. A stick at (0.1, 0.1) counts as resting and gives way to Left, but without keys its small
// value passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, InputStandIn,
    ::testing::Values(
        StandInCase{"nothing", {}, {}, {0, 0}, false},
        StandInCase{"arrows", {Key::Right, Key::Up}, {}, {1, 1}, false},
        StandInCase{"wasd", {Key::A, Key::S}, {}, {-1, -1}, false},
        StandInCase{"opposite_keys_cancel", {Key::Left, Key::D}, {}, {0, 0}, false},
        StandInCase{"space_is_west", {Key::Space}, {}, {0, 0}, true},
        StandInCase{"pad_west_alone", {}, pad({}, true), {0, 0}, true},
        StandInCase{
            "pushed_stick_beats_keys", {Key::Left}, pad({0.5f, 0.25f}), {0.5f, 0.25f}, false},
        StandInCase{"resting_stick_loses_to_keys", {Key::Left}, pad({0.1f, 0.1f}), {-1, 0}, false},
        StandInCase{"resting_stick_stays_without_keys", {}, pad({0.1f, 0}), {0.1f, 0}, false}),
    [](const auto& p) { return std::string(p.param.name); });

// Right, then Up while Right is still held: the stick is let go for one frame, so that an
// action that keeps its first direction takes the new one.
TEST(InputStandInTurn, ChangingKeysLetsTheStickGoForOneFrame) {
  // The stick reads (1, 0), (0, 0), (1, 1), (0, 0), (0, 1) through the changes: letting a key go
  // opens the gap just as adding one does. The first press starts from rest and needs no gap.
  Input in;
  frame(in, [&] { in.key(Key::Right, true); });
  EXPECT_EQ(in.gamepad().leftStick, (Vec2{1, 0}));
  frame(in, [] {});
  EXPECT_EQ(in.gamepad().leftStick, (Vec2{1, 0}));
  frame(in, [&] { in.key(Key::Up, true); });
  EXPECT_EQ(in.gamepad().leftStick, (Vec2{0, 0}));
  frame(in, [] {});
  EXPECT_EQ(in.gamepad().leftStick, (Vec2{1, 1}));
  frame(in, [&] { in.key(Key::Right, false); });
  EXPECT_EQ(in.gamepad().leftStick, (Vec2{0, 0}));
  frame(in, [] {});
  EXPECT_EQ(in.gamepad().leftStick, (Vec2{0, 1}));
}

TEST(InputRelease, ReleaseAllEndsEveryHold) {
  Input in;
  frame(in, [&] {
    in.mouseButton(true, {1, 2});
    in.key(Key::Space, true);
    in.key(Key::Left, true);
    in.setGamepad(pad({0.9f, 0}, true));
  });
  ASSERT_TRUE(in.pointerHeld());
  // No new pad state is fed in this frame, so the stick and button from the last one would carry
  // over if releaseAll() did not clear them. The connected flag is not a hold and stays.
  frame(in, [&] { in.releaseAll(); });
  EXPECT_EQ(edges(in), (Edges{false, false, true}));
  EXPECT_FALSE(in.mouseHeld());
  EXPECT_FALSE(in.keyHeld(Key::Space));
  EXPECT_FALSE(in.keyHeld(Key::Left));
  EXPECT_EQ(in.gamepad().leftStick, (Vec2{0, 0}));
  EXPECT_FALSE(in.gamepad().buttonWest);
  EXPECT_TRUE(in.gamepad().connected);

  // With touches down too, every one of them goes.
  frame(in, [&] {
    in.touchDown(1, {5, 5});
    in.touchDown(2, {6, 6});
  });
  // Both fingers go together, so the pointer is not handed from the first to the second: there is
  // one up edge, no new press, and the position stays at (5, 5).
  frame(in, [&] { in.releaseAll(); });
  EXPECT_TRUE(in.touches().empty());
  EXPECT_EQ(edges(in), (Edges{false, false, true}));
  EXPECT_EQ(in.pointerPosition(), (Vec2{5, 5}));
}

}  // namespace
}  // namespace peekshot::engine
