#pragma once

#include <memory>
#include <string>

#include "engine/render/texture.h"
#include "engine/services/screen_keyboard.h"

namespace peekshot::engine {
class Input;
class RenderBackend;
}  // namespace peekshot::engine

namespace peekshot::os {

// The desktop's stand-in for a phone's on-screen keyboard: while open it takes the
// physical keyboard away from the game (typing, Ctrl+V paste, Ctrl+A, Home/End, the arrows,
// Backspace and Delete edit; Enter is done, Esc cancels) and an overlay at the bottom of
// the screen shows the text with its caret. The overlay is drawn after the game's frame
// has been read by end-of-frame routines, so a capture of the game never shows it, just
// as a phone's keyboard is not part of the app's picture.
class DesktopScreenKeyboard : public engine::ScreenKeyboard {
 public:
  // What one edit may hold; far more than any address, and a bound on pasted text.
  static constexpr size_t kMaxBytes = 64 * 1024;

  DesktopScreenKeyboard();
  ~DesktopScreenKeyboard() override;

  void open(const std::string& text) override;
  void close() override { cancel(); }
  bool active() const override { return m_status == Status::Visible; }
  Status status() const override { return m_status; }
  std::string text() const override { return m_text; }
  // Puts the caret at the end.
  void setText(const std::string& text) override;

  // Editing, while active (ignored otherwise). Control characters are dropped: an edit is
  // one line.
  void type(const std::string& utf8);
  void backspace();
  void deleteForward();
  void moveLeft();
  void moveRight();
  void home();
  void end();
  void selectAll();
  void done();
  void cancel();
  // Byte offset of the caret in text(), always on a character boundary.
  size_t caret() const { return m_caret; }
  bool allSelected() const { return m_allSelected; }

  // Step 1 of a frame, before the game sees input: while active, the frame's keyboard
  // input edits the text and is taken away from the game.
  void takeInput(engine::Input& input);
  // After the frame's end-of-frame routines, before present: the overlay, while active.
  // `fontPath` is a font file; `width` x `height` the screen in pixels.
  void draw(engine::RenderBackend& backend, int width, int height, const std::string& fontPath);
  // The line of keys under the field, in the player's language.
  void setHint(std::string hint) { m_hintText = std::move(hint); }

 private:
  void insert(const std::string& clean);
  std::string m_text;
  size_t m_caret = 0;
  bool m_allSelected = false;
  Status m_status = Status::Canceled;

  // The rasterised halves of the text (before and after the caret), redone on change.
  struct Rendered {
    std::string text;
    int size = 0;
    std::shared_ptr<engine::Texture> texture;
  };
  Rendered m_before, m_after, m_hint;
  std::string m_hintText = "Enter: done    Esc: cancel    Ctrl+V: paste";
};

}  // namespace peekshot::os
