#pragma once

#include <optional>
#include <string>
#include <vector>

#include "photo/camera_scroll_save_script.h"
#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "platform/keyboard/screen_keyboard.h"
#include "platform/net/http_client.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace peekshot::game {

// The web image view: a panel of the menu scene where the player types an address (on the
// on-screen keyboard or in an input field), sees the picture behind it and saves it into
// a photo slot. The save draws the picture into the capture block, reads that block of
// the finished frame, keys out pure green and hands the PNG to the save list.
class WWWViewScript : public platform::Component {
 public:
  // The longest address taken, in characters.
  static constexpr size_t kMaxAddress = 256;
  // The debug text starts again once it would pass this many characters.
  static constexpr size_t kMaxDebugText = 1024;

  platform::Ref<platform::Text> DEBUG_TEXT;
  platform::Ref<platform::RawImage> WWW_IMAGE;
  platform::TextureRef TEXTURE_DEFAULT;
  platform::Ref<platform::Object> MESSAGE_INPUT;
  platform::Ref<platform::InputField> MESSAGE_INPUT_FIELD;
  platform::Ref<platform::Object> VIEW_CONTENT;
  platform::Ref<platform::Image> CAPTURE_IMAGE;
  platform::Ref<platform::Object> CAMERA_SAVE_VIEW;
  platform::Ref<CameraScrollSaveScript> SCRIPT_CAMERA_SCROLL_SAVE;
  // The text the on-screen keyboard opens with; a deployment may set any start address.
  std::string GLIMMERBOX_URL = "https://";
  // The keyboard opened by the address button, until its text is taken.
  platform::ScreenKeyboard* keyboardInput = nullptr;
  bool boolWasDownloaded = false;
  std::optional<std::string> strURL;

  static void describe(platform::Describe<WWWViewScript>& d);

  void start() override;
  void onEnable() override;
  void update() override;
  // Hiding the view (or removing it) gives up its downloads: nothing they bring is written
  // into a later showing, and no transfer outlives its owner.
  void onDisable() override;

  void OnMenuButtonURLPressed();
  void OnMenuButtonSavePressed();
  void OnButtonClosePressed();
  void OnMessageInputTextEndEdit();
  // Shows the address-entry panel with its field ready for typing.
  void OnMenuButtonInputPressed();
  void _DEBUG(const std::string& strText);

  // The capture block of a W x H screen, as a rectangle counted from the bottom edge.
  static platform::IntRect captureRect(int width, int height);
  // Red and blue 0, green 0.9 to 1.0: keyed out to transparent black.
  static bool isGreenKey(platform::Color c);
  // The first `count` characters (UTF-8) of `text`.
  static std::string firstCharacters(const std::string& text, size_t count);
  static size_t characterCount(const std::string& text);

 private:
  platform::Routine DownloadImage();
  platform::Routine CapturePhoto();
  std::string urlSummary() const { return strURL.value_or(""); }
  void setUrlSummary(const std::string&) {}
  bool keyboardOpen() const { return keyboardInput != nullptr; }
  void setKeyboardOpen(bool) {}

  std::vector<platform::ImageRequestRef> m_downloads;
};

}  // namespace peekshot::game
