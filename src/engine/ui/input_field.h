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
// text is appended (up to `characterLimit` characters, 0 meaning no limit), Backspace
// removes the last character, and Enter or the selection moving elsewhere ends the edit,
// which runs `onEndEdit` and then the code listeners with the text.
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
  // Sets the text, cut to the character limit.
  void setText(const std::string& value);

 private:
  void append(const std::string& utf8);
  bool m_editing = false;
  int64_t m_focusFrame = 0;
  TextCache m_cache;
};

}  // namespace peekshot::engine
