#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_type.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/worker_pool.h"
#include "engine/render/texture.h"
#include "engine/services/http_client.h"
#include "engine/services/screen_keyboard.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/photo/camera_scroll_save_script.h"

namespace peekshot::game {

// The web image view: a panel of the menu scene where the player types an address (on the
// on-screen keyboard or in an input field), sees the picture behind it and saves it into
// a photo slot. The save draws the picture into the capture block, reads that block of
// the finished frame, keys out pure green and hands the PNG to the save list.
class WWWViewScript : public engine::Component {
 public:
  // The longest address taken, in characters.
  static constexpr size_t kMaxAddress = 256;
  // The debug text starts again once it would pass this many characters.
  static constexpr size_t kMaxDebugText = 1024;
  // The size a downloaded picture is shown at, per side: a larger one is decoded shrunk
  // toward it (by a whole factor, so it comes out under twice this), so that it costs
  // memory for what is seen and not for what was sent.
  static constexpr int kShownSide = 512;

  engine::Ref<engine::Text> DEBUG_TEXT;
  engine::Ref<engine::RawImage> WWW_IMAGE;
  engine::TextureRef TEXTURE_DEFAULT;
  engine::Ref<engine::Object> MESSAGE_INPUT;
  engine::Ref<engine::InputField> MESSAGE_INPUT_FIELD;
  engine::Ref<engine::Object> VIEW_CONTENT;
  engine::Ref<engine::Image> CAPTURE_IMAGE;
  engine::Ref<engine::Object> CAMERA_SAVE_VIEW;
  engine::Ref<CameraScrollSaveScript> SCRIPT_CAMERA_SCROLL_SAVE;
  // The text the on-screen keyboard opens with; a deployment may set any start address.
  std::string GLIMMERBOX_URL = "https://";
  // The keyboard opened by the address button, until its text is taken.
  engine::ScreenKeyboard* keyboardInput = nullptr;
  bool boolWasDownloaded = false;
  std::optional<std::string> strURL;
  // The rows the debug text's band holds (0: no limit): older lines scroll away, the
  // newest stay. A line counts as one row per STATUS_ROW_CHARACTERS characters.
  int STATUS_ROWS = 0;
  int STATUS_ROW_CHARACTERS = 56;

  static void describe(engine::Describe<WWWViewScript>& d);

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
  // Leaves the address-entry panel without a download (its cancel button, Esc).
  void OnMessageInputCancelPressed();
  void _DEBUG(const std::string& strText);

  // Red and blue 0, green 0.9 to 1.0: keyed out to transparent black.
  static bool isGreenKey(engine::Color c);
  // The first `count` characters (UTF-8) of `text`.
  static std::string firstCharacters(const std::string& text, size_t count);
  static size_t characterCount(const std::string& text);

 private:
  engine::Routine DownloadImage();
  engine::Routine CapturePhoto();
  std::string urlSummary() const { return strURL.value_or(""); }
  void setUrlSummary(const std::string&) {}
  // One unit of VIEW_CONTENT per screen pixel of the screen as it is now.
  void fitViewContent();
  bool keyboardOpen() const { return keyboardInput != nullptr; }
  void setKeyboardOpen(bool) {}

  std::vector<engine::HttpRequestRef> m_downloads;
  // Downloaded bytes being decoded on the workers.
  std::vector<engine::JobHandle> m_decodes;
};

}  // namespace peekshot::game
