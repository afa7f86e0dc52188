/*
 * Fetches a picture from a typed address, shows it, and turns a capture of the screen into a photo
 * for the save list. Both ways of typing set strURL and start DownloadImage, which waits first for
 * the transfer and then for a worker's decode. boolWasDownloaded gates saving: it is cleared when
 * a new address is taken and set once a picture is in place. CapturePhoto then reads the finished
 * frame. Hiding the view cancels the pending requests and decodes.
 */
#include "game/photo/www_view_script.h"

#include <algorithm>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/services/image_codec.h"
#include "engine/ui/event_system.h"
#include "game/photo/capture_block.h"
#include "game/photo/slot_picture.h"

namespace peekshot::game {

namespace {
// UTF-8 continuation bytes have the form 10xxxxxx. In "é" (C3 A9), A9 & C0 gives 80, so only C3
// counts as the start of a character.
bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// The line for bytes that gave no picture.
std::string pictureProblem(engine::DecodeProblem problem, const std::string& reason) {
  // Within the size limit, but more memory than a picture here may take: the figure.
  if (problem == engine::DecodeProblem::TooLarge && reason.find("needs about") != std::string::npos)
    return "picture too large: " + reason;
  if (problem == engine::DecodeProblem::TooLarge)
    return "picture too large (over " + std::to_string(engine::ImageCodec::kMaxDimension) + " x " +
           std::to_string(engine::ImageCodec::kMaxDimension) + ")";
  return engine::describe(problem);
}
}  // namespace

void WWWViewScript::describe(engine::Describe<WWWViewScript>& d) {
  using M = WWWViewScript;
  // keyboardInput and strURL are exposed through setters that do nothing, so writing these
  // properties leaves the view's state as it was.
  d.field("DEBUG_TEXT", &M::DEBUG_TEXT)
      .field("WWW_IMAGE", &M::WWW_IMAGE)
      .field("TEXTURE_DEFAULT", &M::TEXTURE_DEFAULT)
      .field("MESSAGE_INPUT", &M::MESSAGE_INPUT)
      .field("MESSAGE_INPUT_FIELD", &M::MESSAGE_INPUT_FIELD)
      .field("VIEW_CONTENT", &M::VIEW_CONTENT)
      .field("CAPTURE_IMAGE", &M::CAPTURE_IMAGE)
      .field("CAMERA_SAVE_VIEW", &M::CAMERA_SAVE_VIEW)
      .field("SCRIPT_CAMERA_SCROLL_SAVE", &M::SCRIPT_CAMERA_SCROLL_SAVE)
      .field("GLIMMERBOX_URL", &M::GLIMMERBOX_URL)
      .property<bool>("keyboardInput", &M::keyboardOpen, &M::setKeyboardOpen)
      .field("boolWasDownloaded", &M::boolWasDownloaded)
      .property<std::string>("strURL", &M::urlSummary, &M::setUrlSummary)
      .setting("STATUS_ROWS", &M::STATUS_ROWS)
      .setting("STATUS_ROW_CHARACTERS", &M::STATUS_ROW_CHARACTERS);
  d.method("OnMenuButtonURLPressed", &M::OnMenuButtonURLPressed)
      .method("OnMenuButtonSavePressed", &M::OnMenuButtonSavePressed)
      .method("OnButtonClosePressed", &M::OnButtonClosePressed)
      .method("OnMessageInputTextEndEdit", &M::OnMessageInputTextEndEdit)
      .method("OnMenuButtonInputPressed", &M::OnMenuButtonInputPressed)
      .method("OnMessageInputCancelPressed", &M::OnMessageInputCancelPressed);
}

size_t WWWViewScript::characterCount(const std::string& text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return !isContinuation(static_cast<unsigned char>(c));
  }));
}

// Cuts just before the character that would be one too many, so a multi-byte character is never
// split. For "aéb" and a count of 2, the cut falls at byte 3, where b starts, and returns "aé".
// Shorter text comes back whole.
std::string WWWViewScript::firstCharacters(const std::string& text, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
    if (seen == count) return text.substr(0, i);
    ++seen;
  }
  return text;
}

// Comparing with 0 exactly works because a byte of 0 divided by 255 is exactly 0. For green, byte
// 230 (0.902) passes and 229 (0.898) does not; a red or blue of 1 is enough to keep the pixel.
bool WWWViewScript::isGreenKey(engine::Color c) {
  return c.r == 0 && c.b == 0 && c.g >= 0.9f && c.g <= 1.0f;
}

void WWWViewScript::start() {
  fitViewContent();
}

void WWWViewScript::fitViewContent() {
  if (engine::Object* content = VIEW_CONTENT.get())
    capture_block::placeDesignArea(*content, engine().screen().width);
}

// Each showing starts blank, so saving needs a download made in this showing.
void WWWViewScript::onEnable() {
  boolWasDownloaded = false;
  strURL.reset();
  if (WWW_IMAGE) WWW_IMAGE->texture = TEXTURE_DEFAULT;
  if (VIEW_CONTENT) VIEW_CONTENT->setActive(false);
}

void WWWViewScript::onDisable() {
  // Cancelling is what ends the waits in DownloadImage, which test cancelled(). Clearing the list
  // is fine meanwhile, as the routine holds its own reference to the request.
  for (auto& request : m_downloads) request->cancel();
  m_downloads.clear();
  for (auto& job : m_decodes) job.cancel();
  m_decodes.clear();
  // A keyboard still open for this showing is not followed up in the next one.
  if (keyboardInput && keyboardInput->active()) keyboardInput->close();
  keyboardInput = nullptr;
}

void WWWViewScript::OnMenuButtonURLPressed() {
  engine::ScreenKeyboard& keyboard = engine().services().keyboard();
  keyboard.open(GLIMMERBOX_URL);
  // Borrowed from the services, not owned; a non-null pointer tells update to poll the keyboard.
  keyboardInput = &keyboard;
}

void WWWViewScript::update() {
  if (!keyboardInput) return;
  engine::ScreenKeyboard& keyboard = *keyboardInput;
  if (keyboard.status() == engine::ScreenKeyboard::Status::Done) {
    // Typed and confirmed in one frame, the text was never cut while open: cut it here.
    std::string text = firstCharacters(keyboard.text(), kMaxAddress);
    if (!text.empty()) {
      strURL = text;
      boolWasDownloaded = false;
      startRoutine(DownloadImage());
      // Forgetting the keyboard here keeps the next frame from starting the same download again.
      keyboardInput = nullptr;
    }
  } else if (keyboard.active() && characterCount(keyboard.text()) > kMaxAddress) {
    // Written back only when the text is over the limit, so ordinary typing is left alone.
    keyboard.setText(firstCharacters(keyboard.text(), kMaxAddress));
  }
}

void WWWViewScript::OnMessageInputTextEndEdit() {
  if (MESSAGE_INPUT) MESSAGE_INPUT->setActive(false);
  std::string text = MESSAGE_INPUT_FIELD ? MESSAGE_INPUT_FIELD->text : std::string();
  strURL = firstCharacters(text, kMaxAddress);
  // Until the new picture arrives, the save button does nothing, even if an earlier picture is
  // still shown.
  boolWasDownloaded = false;
  startRoutine(DownloadImage());
}

void WWWViewScript::OnMenuButtonInputPressed() {
  if (!MESSAGE_INPUT) return;
  MESSAGE_INPUT->setActive(true);
  if (engine::InputField* field = MESSAGE_INPUT_FIELD.get()) {
    engine().ui().setSelected(&field->object());
    field->activate();
  }
}

void WWWViewScript::OnMessageInputCancelPressed() {
  // Hiding the field ends its edit without the end-of-edit handlers: no download.
  if (MESSAGE_INPUT) MESSAGE_INPUT->setActive(false);
}

engine::Routine WWWViewScript::DownloadImage() {
  engine::HttpRequestRef request = engine().services().http().get(strURL.value_or(""));
  // Listed so that onDisable can cancel it; the routine takes it out again when it is finished
  // with it.
  m_downloads.push_back(request);
  // The routine's own references keep the request and the decode's outcome alive while it
  // waits; the conditions only look at them (a shared_ptr captured in a temporary of a
  // co_await expression is released twice by this compiler).
  const engine::HttpRequest* pending = request.get();
  auto finished = engine::until([pending] { return pending->done() || pending->cancelled(); });
  co_await finished;
  if (request->cancelled() || request->failed()) {
    // A cancelled request ends silently, while a failed one leaves a line in the debug text.
    std::erase(m_downloads, request);
    if (request->failed()) _DEBUG("LOAD IMAGE ERROR : " + request->error());
    co_return;
  }
  // The bytes become a picture on the run's workers, near the size it is shown at.
  auto decoded = std::make_shared<std::optional<engine::ImageCodec::Result>>();
  const engine::ImageCodec* codec = &engine().services().image();
  std::erase_if(m_decodes, [](const engine::JobHandle& job) { return !job.pending(); });
  // The body is moved into shared storage, so copying the lambda copies a pointer and not the
  // download. The job writes its result to the shared outcome and never touches this view.
  m_decodes.push_back(engine().services().workers().submit(
      [codec, body = std::make_shared<std::vector<uint8_t>>(request->takeBody())](
          const engine::JobToken&) {
        return codec->decode(*body, engine::DecodeBudget::shownAt(kShownSide, kShownSide));
      },
      [decoded](engine::ImageCodec::Result result) { *decoded = std::move(result); }));
  const std::optional<engine::ImageCodec::Result>* outcome = decoded.get();
  auto pictured =
      engine::until([pending, outcome] { return outcome->has_value() || pending->cancelled(); });
  co_await pictured;
  std::erase(m_downloads, request);
  // Must come before the outcome is read: a cancellation can end the wait while the optional is
  // still empty.
  if (request->cancelled()) co_return;
  engine::ImageCodec::Result& result = **decoded;
  if (!result.image) {
    _DEBUG("LOAD IMAGE ERROR : " + pictureProblem(result.problem, result.reason));
    co_return;
  }
  _DEBUG("LOAD IMAGE SUCCESS");
  if (result.image->width <= 0 || result.image->height <= 0) co_return;
  auto texture = std::make_shared<engine::Texture>(0, 0);
  texture->assign(result.image->width, result.image->height, std::move(result.image->rgba));
  texture->setWrap(engine::WrapMode::Clamp);
  auto sprite =
      engine::Sprite::create(texture, {0, 0, texture->width(), texture->height()}, {0, 0});
  boolWasDownloaded = true;
  // The sprite and the raw image share one texture: WWW_IMAGE shows it in the view, CAPTURE_IMAGE
  // holds it for the capture.
  if (CAPTURE_IMAGE) CAPTURE_IMAGE->sprite = sprite;
  if (WWW_IMAGE) WWW_IMAGE->texture = texture;
}

void WWWViewScript::OnMenuButtonSavePressed() {
  if (!boolWasDownloaded || !strURL) return;
  // Worked out for the screen of this capture: the window may have changed size.
  fitViewContent();
  // Activated before the routine starts, so that the content is part of the frame the capture
  // reads.
  if (VIEW_CONTENT) VIEW_CONTENT->setActive(true);
  startRoutine(CapturePhoto());
}

engine::Routine WWWViewScript::CapturePhoto() {
  // The block is read from the rendered frame, so the capture has to wait until this one has been
  // drawn.
  co_await engine::endOfFrame();
  const engine::Engine::Screen screen = engine().screen();
  const engine::IntRect block = capture_block::rect(screen.width, screen.height);
  // All of the block, or no photo.
  const bool onScreen = block.x >= 0 && block.y >= 0 && block.x + block.w <= screen.width &&
                        block.y + block.h <= screen.height;
  std::optional<engine::Bitmap> pixels;
  // A block at x 600 that is 256 wide ends at 856, so on an 800-pixel-wide screen nothing is read
  // and no photo is made.
  if (onScreen) pixels = capture_block::read(engine().renderer(), block);
  if (!pixels) {
    engine().log().line("WWWViewScript: the frame could not be read back");
    co_return;
  }
  // Walks the pixels four bytes at a time. Colour is cleared along with alpha, so 0, 255, 0, 255
  // becomes four zeros and no green is left under the transparency.
  for (size_t i = 0; i < pixels->rgba.size(); i += 4) {
    uint8_t* p = &pixels->rgba[i];
    if (isGreenKey({p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1})) p[0] = p[1] = p[2] = p[3] = 0;
  }
  // The pixels travel with the encoded text, so the save list gets both without decoding the PNG
  // again.
  slot_picture::Photo photo =
      slot_picture::photoOf(engine().services().image(), *std::move(pixels));

  if (CAMERA_SAVE_VIEW) CAMERA_SAVE_VIEW->setActive(true);
  if (CameraScrollSaveScript* save = SCRIPT_CAMERA_SCROLL_SAVE.get())
    save->LoadPhoto(std::move(photo));
  // The view stays for a second after the photo is handed over, then hides itself. Hiding comes
  // last because it also gives up any downloads still running.
  co_await engine::seconds(1);
  object().setActive(false);
}

void WWWViewScript::OnButtonClosePressed() {
  object().setActive(false);
}

void WWWViewScript::_DEBUG(const std::string& strText) {
  engine::Text* debug = DEBUG_TEXT.get();
  if (!debug) return;
  std::string next = debug->text + strText + "\n";
  // Exactly 1024 characters still fit; one more drops the history and keeps just the new line.
  if (characterCount(next) > kMaxDebugText) next = strText + "\n";
  if (STATUS_ROWS > 0) {
    // Newest first, as many whole lines as the band has rows for.
    std::vector<std::string> lines;
    // Every entry ends in a line break, so the loop stops right after the last one and adds no
    // empty line.
    for (size_t start = 0; start < next.size();) {
      size_t end = next.find('\n', start);
      if (end == std::string::npos) end = next.size();
      lines.push_back(next.substr(start, end - start));
      start = end + 1;
    }
    // At least 1, since it is the divisor below.
    size_t per = static_cast<size_t>(std::max(1, STATUS_ROW_CHARACTERS));
    int rows = 0;
    size_t keep = lines.size();
    while (keep > 0) {
      // Rounds up: at 56 characters per row, a line of 57 gives (57 + 55) / 56 = 2 rows. An empty
      // line still takes one.
      int need =
          static_cast<int>(std::max<size_t>(1, (characterCount(lines[keep - 1]) + per - 1) / per));
      // The newest line is kept even if it needs more rows than the band has. With 3 rows and
      // lines needing 2, 1 and 1, oldest first, the last two use 2 rows; the oldest would make it
      // 4, so the loop stops with keep at 1.
      if (rows + need > STATUS_ROWS && keep < lines.size()) break;
      rows += need;
      --keep;
    }
    next.clear();
    // keep is now the index of the oldest line that fits, so the text is rebuilt in its original
    // order with the newest at the bottom.
    for (size_t i = keep; i < lines.size(); ++i) next += lines[i] + "\n";
  }
  debug->text = next;
}

}  // namespace peekshot::game
