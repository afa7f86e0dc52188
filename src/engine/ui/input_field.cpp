#include "engine/ui/input_field.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

namespace peekshot::engine {

namespace {

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

size_t countCharacters(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if (!isContinuation(c)) ++n;
  return n;
}

// The byte length of the first `count` characters.
size_t prefixBytes(const std::string& s, size_t count) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++i)
    if (!isContinuation(static_cast<unsigned char>(s[i])) && n++ == count) return i;
  return s.size();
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
  d.field("onEndEdit", &InputField::onEndEdit);
}

void InputField::onDisable() {
  if (!m_editing) return;
  m_editing = false;
  EventSystem& ui = engine().ui();
  if (ui.selected() == &object()) ui.clearSelection();
}

void InputField::activate() {
  if (m_editing || !interactable || !isActiveAndEnabled()) return;
  m_editing = true;
  m_focusFrame = engine().time().frame;
}

void InputField::deactivate(bool notify) {
  if (!m_editing) return;
  // Not editing any more before anything else runs, so the handlers can select, hide
  // or edit this field without coming back here.
  m_editing = false;
  EventSystem& ui = engine().ui();
  if (ui.selected() == &object()) ui.clearSelection();
  if (!notify) return;
  auto bindings = onEndEdit;
  auto listeners = onEndEditCode;
  std::string value = text;
  for (const UiBinding& b : bindings) b.invoke();
  for (auto& fn : listeners)
    if (fn) fn(value);
}

void InputField::setText(const std::string& value) {
  text.clear();
  append(value);
}

void InputField::append(const std::string& utf8) {
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    size_t len = c < 0x80           ? 1
                 : (c >> 5) == 0x6  ? 2
                 : (c >> 4) == 0xE  ? 3
                 : (c >> 3) == 0x1E ? 4
                                    : 1;
    len = std::min(len, utf8.size() - i);
    // A one-line field: line breaks and other control characters are dropped.
    bool control = c < 0x20 || c == 0x7F;
    if (!control) {
      if (characterLimit > 0 && countCharacters(text) >= static_cast<size_t>(characterLimit))
        return;
      text.append(utf8, i, len);
    }
    i += len;
  }
}

void InputField::processTyping(const Input& input) {
  if (!m_editing) return;
  if (!input.typedText().empty()) append(input.typedText());
  if (!input.pastedText().empty()) append(input.pastedText());
  if (input.keyWentDown(Key::Backspace) && !text.empty()) {
    size_t n = countCharacters(text);
    text.resize(prefixBytes(text, n - 1));
  }
  if (input.keyWentDown(Key::Enter)) deactivate(true);
}

void InputField::draw(RenderContext& ctx) {
  Rect r = rect();
  bool showPlaceholder = text.empty();
  const std::string& shown = showPlaceholder ? placeholder : text;
  Color c = showPlaceholder ? placeholderColor : color;
  if (!interactable) c.a *= 0.5f;
  Rect placed{r.x, r.y + (r.h - fontSize) * 0.5f, 0, static_cast<float>(fontSize)};
  bool drew = Text::drawText(ctx, object(), m_cache, font, fontSize, shown, TextAnchor::MiddleLeft,
                             c, r, &placed);
  if (!m_editing) return;
  int64_t sinceFocus = ctx.engine().time().frame - m_focusFrame;
  if ((sinceFocus / kCaretBlinkFrames) % 2 != 0) return;
  float caretX = (drew && !showPlaceholder) ? placed.x + placed.w : r.x;
  float caretH = std::min(r.h, static_cast<float>(fontSize) * 1.2f);
  ctx.fillRect({caretX, r.y + (r.h - caretH) * 0.5f, std::max(1.f, fontSize / 12.f), caretH},
               object().worldMatrix(), color);
}

}  // namespace peekshot::engine
