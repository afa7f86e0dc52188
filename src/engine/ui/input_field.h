#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component_type.h"
#include "engine/data/asset_store.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_binding.h"

namespace peekshot::engine {

class Input;

// A one-line text entry. Pressing it selects it and starts an edit; typed and pasted
// text goes in at the caret (up to `characterLimit` characters, 0 meaning no limit), the
// arrows, Home and End move the caret, Backspace and Delete remove the character before
// and after it, Ctrl+A selects everything (typing then replaces it), and an input method's
// composition shows at the caret until it is committed. Enter or the selection moving
// elsewhere ends the edit, which runs `onEndEdit` and then the code listeners with the
// text. With `selectOnFocus` a text the field already holds is selected when an edit
// starts, so a default ("https://") is replaced by what is typed.
class InputField : public Graphic {
 public:
  InputField();

  std::string text;
  std::string placeholder;
  int characterLimit = 0;
  FontRef font;
  int fontSize = 14;
  Color color = Color::white();
  Color placeholderColor{0.5f, 0.5f, 0.5f, 1};
  bool interactable = true;
  bool selectOnFocus = false;
  std::vector<UiBinding> onEndEdit;
  std::vector<std::function<void(const std::string&)>> onEndEditCode;

  static void describe(Describe<InputField>& d);
  void draw(RenderContext& ctx) override;
  // Hiding the field ends its edit without running the end-of-edit handlers.
  void onDisable() override;

  bool isFocused() const { return m_editing; }
  // Starts an edit (the event system does this when the field is selected).
  void activate();
  // Ends the edit; `notify` runs the end-of-edit handlers.
  void deactivate(bool notify);
  // The input step of a focused field: the frame's typing, Backspace and Enter.
  void processTyping(const Input& input);
  // Sets the text, cut to the character limit; the caret goes to its end.
  void setText(const std::string& value);
  // Byte offset of the caret in `text`, on a character boundary.
  size_t caret() const { return m_caret; }
  bool allSelected() const { return m_allSelected; }

 private:
  void insert(const std::string& utf8);
  void takeSelection();
  bool m_editing = false;
  size_t m_caret = 0;
  bool m_allSelected = false;
  std::string m_composition;
  float m_placedWidth = 0;  // of the text as last drawn, in units
  int64_t m_focusFrame = 0;
  TextCache m_cache;
};

}  // namespace peekshot::engine
