/*
 * Edits a single line of UTF-8 text. An edit starts in activate, takes each frame's keys and text
 * in processTyping, and finishes in deactivate or, without handlers, in onDisable. The caret is a
 * byte offset, while the limit and the drawn caret position count characters, so the helpers here
 * translate between the two. Since `text` is public and can change at any moment, the caret is
 * clamped to its size before it is used.
 */
#include "engine/ui/input_field.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace peekshot::engine {

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx, so masking the top two bits
// tells them from lead bytes and ASCII.
bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

size_t countCharacters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if (!isContinuation(c)) ++n;
  return n;
}

constexpr int kCaretBlinkFrames = 15;

}  // namespace

InputField::InputField() {
  raycastTarget = true;
}

void InputField::describe(Describe<InputField>& d) {
  d.field("text", &InputField::text);
  d.field("placeholder", &InputField::placeholder);
  d.field("characterLimit", &InputField::characterLimit);
  d.field("font", &InputField::font);
  d.field("fontSize", &InputField::fontSize);
  d.field("color", &InputField::color);
  d.field("placeholderColor", &InputField::placeholderColor);
  d.field("interactable", &InputField::interactable);
  d.setting("selectOnFocus", &InputField::selectOnFocus);
  d.field("onEndEdit", &InputField::onEndEdit);
}

// The flag drops before the selection is cleared, so a deactivate call made in response returns at
// its first check and runs no handlers.
void InputField::onDisable() {
  if (!m_editing) return;
  m_editing = false;
  EventSystem& ui = engine().ui();
  if (ui.selected() == &object()) ui.clearSelection();
}

void InputField::activate() {
  // An edit under way is left as it is, so activating twice neither restarts the blink nor selects
  // the text again.
  if (m_editing || !interactable || !isActiveAndEnabled()) return;
  m_editing = true;
  m_focusFrame = engine().time().frame;
  m_caret = std::min(m_caret, text.size());
  if (selectOnFocus && !text.empty()) {
    m_allSelected = true;
    m_caret = text.size();
  }
}

void InputField::deactivate(bool notify) {
  if (!m_editing) return;
  // Not editing any more before anything else runs, so the handlers can select, hide
  // or edit this field without coming back here.
  m_editing = false;
  m_allSelected = false;
  m_composition.clear();
  EventSystem& ui = engine().ui();
  if (ui.selected() == &object()) ui.clearSelection();
  if (!notify) return;
  // The handlers run on copies, because one of them may change these lists or the text while the
  // loops are still going. Every listener gets the text as it stood when the edit ended.
  auto bindings = onEndEdit;
  auto listeners = onEndEditCode;
  std::string value = text;
  for (const UiBinding& b : bindings) b.invoke();
  for (auto& fn : listeners)
    if (fn) fn(value);
}

// Goes through insert, so a value set from code loses control characters and obeys the character
// limit just as typing does. No handlers run.
void InputField::setText(const std::string& value) {
  text.clear();
  m_caret = 0;
  m_allSelected = false;
  insert(value);
}

// Removes the text only when all of it is selected, and otherwise does nothing, so callers can run
// it before any insertion.
void InputField::takeSelection() {
  if (!m_allSelected) return;
  text.clear();
  m_caret = 0;
  m_allSelected = false;
}

void InputField::insert(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the character's length: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives 3 and
    // 0xF0 gives 4. Any other byte counts as 1, so the loop still advances on malformed input.
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 1;
    // A character cut off at the end of the input must not reach past it.
    len = std::min(len, utf8.size() - i);
    // A one-line field: line breaks and other control characters are dropped.
    bool control = c < 0x20 || c == 0x7F;
    if (!control) {
      // The limit is checked before each character, so a long paste is cut rather than refused:
      // with a limit of 5 and "abcd" in the field, pasting "xyz" adds only "x".
      if (characterLimit > 0 && countCharacters(text) >= static_cast<size_t>(characterLimit))
        return;
      text.insert(m_caret, utf8, i, len);
      m_caret += len;
    }
    i += len;
  }
}

// The order matters: select all and caret moves come first, then deletions, then new text, and
// Enter last. Keys pressed in the same frame therefore act in that sequence, whatever order they
// were pressed in.
void InputField::processTyping(const Input& input) {
  if (!m_editing) return;
  m_caret = std::min(m_caret, text.size());
  // The caret's neighbours, each on a character boundary.
  auto before = [&] {
    // Steps back at least one byte, then on over continuation bytes to the lead byte. In "aé" (3
    // bytes) a caret at 3 passes byte 2 and stops at 1, so Backspace erases both bytes of the "é".
    size_t i = m_caret;
    while (i > 0 && isContinuation(static_cast<unsigned char>(text[--i]))) {
    }
    return i;
  };
  auto after = [&] {
    size_t i = m_caret;
    if (i < text.size()) ++i;
    while (i < text.size() && isContinuation(static_cast<unsigned char>(text[i]))) ++i;
    return i;
  };
  if (input.selectAllPressed() && !text.empty()) {
    m_allSelected = true;
    m_caret = text.size();
  }
  if (input.keyWentDown(Key::Home)) {
    m_allSelected = false;
    m_caret = 0;
  }
  if (input.keyWentDown(Key::End)) {
    m_allSelected = false;
    m_caret = text.size();
  }
  if (input.keyWentDown(Key::Left)) {
    // With everything selected, Left and Right collapse the selection to its start or end instead
    // of moving by one character.
    m_caret = m_allSelected ? 0 : before();
    m_allSelected = false;
  }
  if (input.keyWentDown(Key::Right)) {
    m_caret = m_allSelected ? text.size() : after();
    m_allSelected = false;
  }
  if (input.keyWentDown(Key::Backspace)) {
    if (m_allSelected) {
      takeSelection();
    } else if (m_caret > 0) {
      size_t from = before();
      text.erase(from, m_caret - from);
      m_caret = from;
    }
  }
  if (input.keyWentDown(Key::Delete)) {
    if (m_allSelected)
      takeSelection();
    else if (m_caret < text.size())
      text.erase(m_caret, after() - m_caret);
  }
  for (const std::string* typed : {&input.typedText(), &input.pastedText()})
    if (!typed->empty()) {
      // The selection goes only when there is text to replace it; after the first insertion the
      // flag is off, so pasted text follows typed text.
      takeSelection();
      insert(*typed);
    }
  // Kept apart from `text`, so an unfinished composition is drawn but never counts toward the
  // limit or reaches the handlers.
  m_composition = input.composition();
  // Last, so text typed in the same frame as Enter is already in the value the handlers receive.
  // deactivate also clears the composition just stored.
  if (input.keyWentDown(Key::Enter)) deactivate(true);
}

void InputField::draw(RenderContext& ctx) {
  Rect r = rect();
  size_t caret = std::min(m_caret, text.size());
  // The input method's composition shows at the caret while it lasts.
  std::string withComposition = text;
  if (m_editing && !m_composition.empty()) withComposition.insert(caret, m_composition);
  bool showPlaceholder = withComposition.empty();
  const std::string& shown = showPlaceholder ? placeholder : withComposition;
  Color c = showPlaceholder ? placeholderColor : color;
  if (!interactable) c.a *= 0.5f;
  Rect placed{r.x, r.y + (r.h - fontSize) * 0.5f, 0, static_cast<float>(fontSize)};
  if (m_editing && m_allSelected && !showPlaceholder) {
    // The selection first, under the text: it shows what typing will replace.
    // As wide as the text was when last drawn (it has not changed since: typing ends it).
    ctx.fillRect({r.x, r.y + (r.h - fontSize * 1.2f) * 0.5f, std::min(r.w, m_placedWidth + 2),
                  fontSize * 1.2f},
                 object().worldMatrix(), {0.25f, 0.45f, 0.95f, 0.6f});
  }
  bool drew = Text::drawText(ctx, object(), m_cache, font, fontSize, shown, TextAnchor::MiddleLeft,
                             c, r, &placed);
  // Kept for the next frame's selection highlight, which is drawn before that frame's text has
  // been measured.
  m_placedWidth = drew ? placed.w : 0;
  if (!m_editing) return;
  if (drew && !m_composition.empty()) {
    // The composition is underlined, as input methods show it.
    size_t all = std::max<size_t>(1, countCharacters(shown));
    // Positions are estimated from character counts: a 2-character composition after 2 of 4 shown
    // characters, in text 60 units wide, is underlined from 30 for a width of 30.
    float from = placed.w * static_cast<float>(countCharacters(text.substr(0, caret))) / all;
    float width = placed.w * static_cast<float>(countCharacters(m_composition)) / all;
    ctx.fillRect({placed.x + from, r.y + (r.h - fontSize) * 0.5f - 2, width, 2},
                 object().worldMatrix(), color);
  }
  int64_t sinceFocus = ctx.engine().time().frame - m_focusFrame;
  // Counting from the focus frame makes the caret visible at once: frames 0 to 14 show it, 15 to
  // 29 hide it, and so on.
  if ((sinceFocus / kCaretBlinkFrames) % 2 != 0) return;
  // The caret's place by its share of the characters: close enough for a one-line field.
  size_t upTo = countCharacters(text.substr(0, caret)) + countCharacters(m_composition);
  // At least 1, so an empty field does not divide by zero. With a placeholder showing, the caret
  // stays at the left edge.
  size_t all = std::max<size_t>(1, countCharacters(shown));
  float caretX =
      (drew && !showPlaceholder) ? placed.x + placed.w * static_cast<float>(upTo) / all : r.x;
  float caretH = std::min(r.h, static_cast<float>(fontSize) * 1.2f);
  ctx.fillRect({caretX, r.y + (r.h - caretH) * 0.5f, std::max(1.f, fontSize / 12.f), caretH},
               object().worldMatrix(), color);
}

}  // namespace peekshot::engine
