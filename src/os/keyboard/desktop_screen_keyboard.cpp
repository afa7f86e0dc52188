/*
 * Keeps one UTF-8 string, a caret held as a byte offset into it and a select-all flag, and lets
 * the frame's keyboard input edit them. After open() the edit runs until done() or cancel()
 * changes the status, and the editing methods do nothing outside that time. Each frame takeInput()
 * applies the keys and text first, then draw() paints the result, reusing rasterised text that has
 * not changed. Typed and pasted text passes through oneLine() and insert(), which keeps the length
 * within kMaxBytes.
 */
#include "os/keyboard/desktop_screen_keyboard.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/render/render_backend.h"
#include "engine/services/text_rasterizer.h"
#include "os/text/ttf_text_rasterizer.h"

namespace peekshot::os {

using namespace engine;

namespace {

// UTF-8 bytes after the first have the form 10xxxxxx: 0xA9 matches, while the lead byte 0xC3 and
// plain ASCII do not.
bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// One line of text: control characters (new lines, tabs, escapes) are dropped, and a
// multi-byte character cut off at the end of the input is not kept.
std::string oneLine(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  // The byte must be unsigned here: as a signed char, the bytes from 0x80 up would be negative,
  // fail the 0x20 test and lose every accented letter.
  for (unsigned char c : utf8)
    if (c >= 0x20 && c != 0x7F) out.push_back(static_cast<char>(c));
  return out;
}

// The longest prefix of at most `bytes` bytes that ends on a character boundary.
size_t boundaryAtOrBefore(const std::string& s, size_t bytes) {
  bytes = std::min(bytes, s.size());
  // s[bytes] is the first byte left out; if it is a continuation byte, the cut would split a
  // character. For "aé" (3 bytes) and a limit of 2, s[2] is a continuation, so the result is 1.
  while (bytes > 0 && bytes < s.size() && isContinuation(static_cast<unsigned char>(s[bytes])))
    --bytes;
  return bytes;
}

// The slot owns the texture, so the returned pointer holds only until the slot is rendered again.
// A null texture counts as stale and is tried again on the next call.
const Texture* rendered(auto& slot, const std::string& fontPath, int size,
                        const std::string& text) {
  if (!slot.texture || slot.text != text || slot.size != size) {
    slot.texture = TtfTextRasterizer().render(fontPath, size, text, HorizontalAlign::Left, 0);
    slot.text = text;
    slot.size = size;
  }
  return slot.texture.get();
}

}  // namespace

DesktopScreenKeyboard::DesktopScreenKeyboard() = default;
DesktopScreenKeyboard::~DesktopScreenKeyboard() = default;

void DesktopScreenKeyboard::open(const std::string& text) {
  m_status = Status::Visible;
  setText(text);
}

void DesktopScreenKeyboard::setText(const std::string& text) {
  m_text = text.substr(0, boundaryAtOrBefore(text, kMaxBytes));
  m_caret = m_text.size();
  m_allSelected = false;
}

void DesktopScreenKeyboard::insert(const std::string& clean) {
  // Clearing the selection comes first so that the text being replaced does not use up the room
  // computed below.
  if (m_allSelected) {
    m_text.clear();
    m_caret = 0;
    m_allSelected = false;
  }
  // Cannot wrap below zero, since setText() and this method both keep m_text within kMaxBytes.
  // With 1 byte of room, a two-byte character is dropped whole.
  size_t room = kMaxBytes - m_text.size();
  std::string piece = clean.substr(0, boundaryAtOrBefore(clean, room));
  m_text.insert(m_caret, piece);
  m_caret += piece.size();
}

void DesktopScreenKeyboard::type(const std::string& utf8) {
  if (!active()) return;
  std::string clean = oneLine(utf8);
  // Input made up only of control characters stops here, so it does not wipe a selected text.
  if (!clean.empty()) insert(clean);
}

void DesktopScreenKeyboard::backspace() {
  if (!active()) return;
  if (m_allSelected) {
    setText("");
    return;
  }
  if (m_caret == 0) return;
  // Steps back to the character's lead byte. With "aé" and the caret at 3, from goes 2, then 1,
  // and two bytes are erased.
  size_t from = m_caret - 1;
  while (from > 0 && isContinuation(static_cast<unsigned char>(m_text[from]))) --from;
  m_text.erase(from, m_caret - from);
  m_caret = from;
}

void DesktopScreenKeyboard::deleteForward() {
  if (!active()) return;
  if (m_allSelected) {
    setText("");
    return;
  }
  if (m_caret >= m_text.size()) return;
  size_t to = m_caret + 1;
  while (to < m_text.size() && isContinuation(static_cast<unsigned char>(m_text[to]))) ++to;
  m_text.erase(m_caret, to - m_caret);
}

void DesktopScreenKeyboard::moveLeft() {
  if (!active()) return;
  if (m_allSelected) {
    m_allSelected = false;
    m_caret = 0;
    return;
  }
  if (m_caret == 0) return;
  --m_caret;
  while (m_caret > 0 && isContinuation(static_cast<unsigned char>(m_text[m_caret]))) --m_caret;
}

void DesktopScreenKeyboard::moveRight() {
  if (!active()) return;
  if (m_allSelected) {
    m_allSelected = false;
    m_caret = m_text.size();
    return;
  }
  if (m_caret >= m_text.size()) return;
  ++m_caret;
  while (m_caret < m_text.size() && isContinuation(static_cast<unsigned char>(m_text[m_caret])))
    ++m_caret;
}

void DesktopScreenKeyboard::home() {
  if (!active()) return;
  m_allSelected = false;
  m_caret = 0;
}

void DesktopScreenKeyboard::end() {
  if (!active()) return;
  m_allSelected = false;
  m_caret = m_text.size();
}

void DesktopScreenKeyboard::selectAll() {
  // An empty text is never marked as selected.
  if (active() && !m_text.empty()) m_allSelected = true;
}

void DesktopScreenKeyboard::done() {
  if (!active()) return;
  m_status = Status::Done;
  m_allSelected = false;
}

// The edited text stays as it is; only the status tells the caller to discard it. After done()
// this does nothing, so close() leaves a Done status standing.
void DesktopScreenKeyboard::cancel() {
  if (!active()) return;
  m_status = Status::Canceled;
  m_allSelected = false;
}

void DesktopScreenKeyboard::takeInput(Input& input) {
  if (!active()) return;
  // Selecting comes before the edits, so Ctrl+A and a letter in the same frame replace the whole
  // text.
  if (input.selectAllPressed()) selectAll();
  if (input.keyWentDown(Key::Home)) home();
  if (input.keyWentDown(Key::End)) end();
  if (input.keyWentDown(Key::Left)) moveLeft();
  if (input.keyWentDown(Key::Right)) moveRight();
  if (input.keyWentDown(Key::Backspace)) backspace();
  if (input.keyWentDown(Key::Delete)) deleteForward();
  type(input.typedText());
  type(input.pastedText());
  // Checked after the typing, so that text arriving in the same frame as Enter is still part of
  // the result. Enter wins if both keys went down.
  if (input.keyWentDown(Key::Enter))
    done();
  else if (input.keyWentDown(Key::Back))
    cancel();
  // Also reached in the frame that ends the edit, so the closing Enter or Esc is taken from the
  // game too.
  input.takeKeyboard();
}

void DesktopScreenKeyboard::draw(RenderBackend& backend, int width, int height,
                                 const std::string& fontPath) {
  if (!active() || width <= 0 || height <= 0) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  // Scales a 640 x 960 layout by the tighter side: at 1280 x 960 the unit is 1 and the panel
  // covers rows 760 to 960.
  const float unit = std::min(w / 640.f, h / 960.f);
  const float panelH = 200 * unit, margin = 24 * unit;
  const float top = h - panelH;
  backend.fillRect({0, top, w, panelH}, {0.08f, 0.09f, 0.14f, 0.97f});
  backend.fillRect({0, top, w, 3 * unit}, {0.95f, 0.55f, 0.15f, 1});

  const int textSize = std::max(8, static_cast<int>(30 * unit));
  const int hintSize = std::max(8, static_cast<int>(20 * unit));
  const Rect box{margin, top + 40 * unit, w - 2 * margin, 64 * unit};
  backend.fillRect(box, {1, 1, 1, 1});

  auto blit = [&](const Texture* t, int srcX, int srcW, float x, float y, Color tint) {
    if (!t || srcW <= 0) return;
    QuadDraw q;
    q.texture = const_cast<Texture*>(t);
    q.src = {srcX, 0, srcW, t->height()};
    q.topLeft = {x, y};
    q.topRight = {x + static_cast<float>(srcW), y};
    q.bottomLeft = {x, y + static_cast<float>(t->height())};
    q.tint = tint;
    backend.draw(q);
  };

  // The text scrolls so that the caret stays inside the box.
  const Texture* before = rendered(m_before, fontPath, textSize, m_text.substr(0, m_caret));
  // The text is split at the caret, so the width of the first half gives the caret's position
  // without measuring characters.
  const Texture* after = rendered(m_after, fontPath, textSize, m_text.substr(m_caret));
  const float pad = 12 * unit;
  const float inner = box.w - 2 * pad;
  const int beforeW = m_caret == 0 || !before ? 0 : before->width();
  const int afterW = m_caret == m_text.size() || !after ? 0 : after->width();
  const int lineH = before ? before->height() : textSize;
  const float y = box.y + (box.h - static_cast<float>(lineH)) * 0.5f;
  // At 640 x 960 inner is 568. A first half 700 wide shows its last 568 pixels (source x 132),
  // putting the caret at the right edge with no room for the second half.
  const int shownBefore = std::min(beforeW, static_cast<int>(inner));
  const float caretX = box.x + pad + static_cast<float>(shownBefore);
  const Color ink{0.05f, 0.05f, 0.1f, 1};
  if (m_allSelected)
    backend.fillRect(
        {box.x + pad, y, static_cast<float>(shownBefore + afterW), static_cast<float>(lineH)},
        {0.55f, 0.75f, 1, 1});
  blit(before, beforeW - shownBefore, shownBefore, box.x + pad, y, ink);
  const int room = std::max(0, static_cast<int>(inner) - shownBefore);
  blit(after, 0, std::min(afterW, room), caretX, y, ink);
  backend.fillRect({caretX, y, std::max(2.f, 2 * unit), static_cast<float>(lineH)},
                   {0.95f, 0.55f, 0.15f, 1});

  const Texture* hint = rendered(m_hint, fontPath, hintSize, m_hintText);
  if (hint)
    blit(hint, 0, std::min(hint->width(), static_cast<int>(box.w)), margin,
         box.y + box.h + 30 * unit, {0.85f, 0.85f, 0.9f, 1});
}

}  // namespace peekshot::os
