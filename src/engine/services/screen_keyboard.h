#pragma once

#include <string>

namespace peekshot::engine {

// A text-entry keyboard that the system shows over the game (a phone's on-screen
// keyboard; on the desktop an overlay typed with the physical keyboard).
class ScreenKeyboard {
 public:
  enum class Status { Visible, Done, Canceled, LostFocus };
  virtual ~ScreenKeyboard() = default;
  // Shows the keyboard editing `text`; status becomes Visible.
  virtual void open(const std::string& text) = 0;
  // Hides the keyboard as if the person had cancelled (its owner went away).
  virtual void close() = 0;
  // Shown and taking keys.
  virtual bool active() const = 0;
  virtual Status status() const = 0;
  virtual std::string text() const = 0;
  virtual void setText(const std::string& text) = 0;
};

// Never shows: an open ends at once as cancelled, with the text it was given.
class NullScreenKeyboard : public ScreenKeyboard {
 public:
  void open(const std::string& text) override {
    m_text = text;
    m_status = Status::Canceled;
  }
  void close() override { m_status = Status::Canceled; }
  bool active() const override { return false; }
  Status status() const override { return m_status; }
  std::string text() const override { return m_text; }
  void setText(const std::string& text) override { m_text = text; }

 private:
  std::string m_text;
  Status m_status = Status::Canceled;
};

}  // namespace peekshot::engine
