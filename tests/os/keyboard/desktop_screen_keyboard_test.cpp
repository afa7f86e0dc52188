/*
 * Checks the on-screen keyboard as a text editor, as a consumer of the frame's input and as a
 * drawn overlay. It opens with a text, is edited by direct calls or by takeInput, and ends as Done
 * or Canceled, after which it leaves both text and input alone. The caret is a byte offset into
 * UTF-8 text but moves by whole characters. The overlay test draws into a software backend and
 * reads the pixels back.
 */
#include "os/keyboard/desktop_screen_keyboard.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "os/video/sdl_backend.h"

namespace peekshot::os {

using namespace engine;
namespace {

TEST(DesktopScreenKeyboard, OpensVisibleWithItsTextAndTheCaretAtTheEnd) {
  DesktopScreenKeyboard k;
  EXPECT_FALSE(k.active());
  k.open("https://");
  EXPECT_TRUE(k.active());
  EXPECT_EQ(k.status(), ScreenKeyboard::Status::Visible);
  EXPECT_EQ(k.text(), "https://");
  EXPECT_EQ(k.caret(), 8u);
}

// Each row: the keys pressed on "ab€d" (caret at the end), and the text and caret after.
struct EditCase {
  const char* name;
  std::function<void(DesktopScreenKeyboard&)> keys;
  std::string text;
  size_t caret;
};

TEST(DesktopScreenKeyboard, EditsByCharacterNotByByte) {
  // The literal is split before the d because a hex escape takes in all hex digits that follow, so
  // \xACd would be read as one escape.
  const std::string start =
      "ab\xE2\x82\xAC"
      "d";  // a b € d: € is three bytes
  // The start is 2 + 3 + 1 = 6 bytes long. Going left over d puts the caret at 5 and over the euro
  // at 2, so typing X there leaves it at 3. Dropping the three control characters leaves xyz,
  // hence 6 + 3 = 9.
  const std::vector<EditCase> cases = {
      {"backspace", [](auto& k) { k.backspace(); }, "ab\xE2\x82\xAC", 5},
      {"two backspaces remove the euro",
       [](auto& k) {
         k.backspace();
         k.backspace();
       },
       "ab", 2},
      {"left over the euro, then type",
       [](auto& k) {
         k.moveLeft();
         k.moveLeft();
         k.type("X");
       },
       "abX\xE2\x82\xAC"
       "d",
       3},
      {"home then delete",
       [](auto& k) {
         k.home();
         k.deleteForward();
       },
       "b\xE2\x82\xAC"
       "d",
       0},
      {"select all then type replaces",
       [](auto& k) {
         k.selectAll();
         k.type("new");
       },
       "new", 3},
      {"select all then backspace clears",
       [](auto& k) {
         k.selectAll();
         k.backspace();
       },
       "", 0},
      {"control characters are dropped", [](auto& k) { k.type("x\ny\tz\x1b"); }, start + "xyz", 9},
      {"right at the end stays", [](auto& k) { k.moveRight(); }, start, 6},
  };
  for (const EditCase& c : cases) {
    // A fresh keyboard for each row, so no selection or caret carries over.
    DesktopScreenKeyboard k;
    k.open(start);
    c.keys(k);
    EXPECT_EQ(k.text(), c.text) << c.name;
    EXPECT_EQ(k.caret(), c.caret) << c.name;
  }
}

TEST(DesktopScreenKeyboard, EnterIsDoneEscapeIsCancelledAndThenNothingEdits) {
  DesktopScreenKeyboard done;
  done.open("x");
  done.done();
  EXPECT_EQ(done.status(), ScreenKeyboard::Status::Done);
  EXPECT_FALSE(done.active());
  // Typing after the end must change nothing, as the caller may still read the text as the answer.
  done.type("more");
  EXPECT_EQ(done.text(), "x");

  DesktopScreenKeyboard cancelled;
  cancelled.open("x");
  cancelled.cancel();
  EXPECT_EQ(cancelled.status(), ScreenKeyboard::Status::Canceled);
}

TEST(DesktopScreenKeyboard, PastedTextIsBoundedAndNeverCutsACharacter) {
  DesktopScreenKeyboard k;
  k.open("");
  std::string euros;
  // Three times the limit in bytes, so the text has to be cut. A length that divides by 3 means
  // the cut fell between two euro signs and left no broken UTF-8.
  for (size_t i = 0; i < DesktopScreenKeyboard::kMaxBytes; ++i) euros += "\xE2\x82\xAC";
  k.type(euros);
  EXPECT_LE(k.text().size(), DesktopScreenKeyboard::kMaxBytes);
  EXPECT_EQ(k.text().size() % 3, 0u);
}

TEST(DesktopScreenKeyboard, WhileOpenItTakesTheFramesKeyboardFromTheGame) {
  DesktopScreenKeyboard k;
  Input input;
  k.open("ab");
  input.beginFrame();
  // Backspace turns "ab" into "a", then the typed c and the pasted d follow. With the typing
  // first, Backspace would take the d and leave "abc".
  input.text("c");
  input.paste("d");
  input.key(Key::Backspace, true);
  input.key(Key::W, true);  // would move the player
  k.takeInput(input);
  EXPECT_EQ(k.text(), "acd");  // the edits run before the typing
  EXPECT_EQ(input.typedText(), "");
  EXPECT_EQ(input.pastedText(), "");
  EXPECT_FALSE(input.keyWentDown(Key::Backspace));
  EXPECT_FALSE(input.keyHeld(Key::W));

  // The order matters at both ends: the selection has to exist before z replaces "acd", and Enter
  // has to come last, since a closed keyboard ignores typing.
  input.beginFrame();
  input.selectAll();
  input.text("z");
  input.key(Key::Enter, true);
  k.takeInput(input);
  EXPECT_EQ(k.text(), "z");
  EXPECT_EQ(k.status(), ScreenKeyboard::Status::Done);
  EXPECT_FALSE(input.keyWentDown(Key::Enter)) << "the game does not see the Enter that closed it";

  // Closed, it leaves the keyboard to the game.
  input.beginFrame();
  input.text("q");
  input.key(Key::Back, true);
  k.takeInput(input);
  EXPECT_EQ(input.typedText(), "q");
  EXPECT_TRUE(input.keyWentDown(Key::Back));
}

TEST(DesktopScreenKeyboard, EscapeFromThePhysicalKeyboardCancels) {
  DesktopScreenKeyboard k;
  Input input;
  k.open("ab");
  input.beginFrame();
  // Back is the key Escape maps to. It is taken from the frame as well, so that the game does not
  // go back on the same press.
  input.key(Key::Back, true);
  k.takeInput(input);
  EXPECT_EQ(k.status(), ScreenKeyboard::Status::Canceled);
  EXPECT_FALSE(input.keyWentDown(Key::Back));
}

TEST(DesktopScreenKeyboard, TheOverlayCoversTheBottomOfTheScreenOnly) {
  auto backend = createSoftwareBackend(320, 480);
  ASSERT_NE(backend, nullptr);
  DesktopScreenKeyboard k;
  k.open(std::string(400, 'w'));  // far wider than the box: it scrolls, never overflows
  // Clearing to pure red makes pixels the overlay did not touch easy to tell.
  backend->beginFrame({1, 0, 0, 1});
  k.draw(*backend, 320, 480, PEEKSHOT_SOURCE_ASSETS "/fonts/DejaVuSans-Bold.ttf");
  std::vector<uint8_t> top, bottom;
  // Pixels come as four bytes each, red first. The rows from 300 to 399 are left out, so the
  // overlay's upper edge may lie anywhere in them.
  ASSERT_TRUE(backend->readPixels({0, 0, 320, 300}, top));
  ASSERT_TRUE(backend->readPixels({0, 400, 320, 80}, bottom));
  for (size_t i = 0; i < top.size(); i += 4) ASSERT_EQ(top[i], 255) << "above the overlay";
  int red = 0;
  // Green is checked too, because a white pixel also has red at 255 and would pass for background.
  for (size_t i = 0; i < bottom.size(); i += 4) red += bottom[i] == 255 && bottom[i + 1] == 0;
  EXPECT_EQ(red, 0) << "the overlay covers its band";

  // Closed, it draws nothing.
  k.done();
  backend->beginFrame({1, 0, 0, 1});
  k.draw(*backend, 320, 480, PEEKSHOT_SOURCE_ASSETS "/fonts/DejaVuSans-Bold.ttf");
  ASSERT_TRUE(backend->readPixels({0, 400, 320, 80}, bottom));
  for (size_t i = 0; i < bottom.size(); i += 4) ASSERT_EQ(bottom[i], 255);
}

}  // namespace
}  // namespace peekshot::os
