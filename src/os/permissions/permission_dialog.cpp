/*
 * Keeps one dialog on screen in step with the permission service's waiting question. Each frame
 * compares that question with the one last shown; when they differ, the old object tree is
 * destroyed and, if a question waits, a new one is built in the persistent scene. A click on
 * either button runs answer(), which passes the choice to the service and drops the dialog without
 * waiting for the next frame. The root reference and the shown text together hold the state, so
 * they are cleared together.
 */
#include "os/permissions/permission_dialog.h"

#include "engine/core/engine.h"
#include "engine/services/permissions.h"
#include "engine/services/translator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace peekshot::os {

using namespace engine;

namespace {
// Over every scene's canvas (those use 100).
constexpr int kDialogOrder = 10000;
const Color kShade{0, 0, 0, 0.6f};
const Color kCard{0.97f, 0.97f, 0.99f, 1};
const Color kInk{0.12f, 0.12f, 0.2f, 1};
const Color kAllow{0.16f, 0.42f, 0.86f, 1};
const Color kDeny{0.85f, 0.86f, 0.9f, 1};

// The new object joins its parent's scene, so all that is built under the dialog's root lands in
// the persistent scene with it. `pos` is relative to the parent.
Object& uiObject(Engine& engine, const std::string& name, Object& parent, Vec2 pos, Vec2 size) {
  Object& o = engine.createObject(name, parent.scene());
  o.setParent(&parent, false);
  o.setLocalPosition({pos.x, pos.y, 0});
  o.add<RectTransform>().size = size;
  return o;
}

void addText(Engine& engine, const std::string& name, Object& parent, Vec2 pos, Vec2 size,
             const std::string& content, int fontSize, Color color) {
  Object& o = uiObject(engine, name, parent, pos, size);
  Text& text = o.add<Text>();
  text.text = content;
  text.fontSize = fontSize;
  text.color = color;
  text.alignment = TextAnchor::MiddleCenter;
}
}  // namespace

PermissionDialog::PermissionDialog(Engine& engine, DesktopPermissions& permissions)
    : m_engine(engine), m_permissions(permissions) {}

std::string PermissionDialog::plainWords(const std::string& permission) {
  if (permission == "android.permission.WRITE_EXTERNAL_STORAGE")
    return engine::N_("save photos and screenshots in your files");
  if (permission == "android.permission.CAMERA")
    return engine::N_("take pictures with your camera");
  if (permission == "android.permission.RECORD_AUDIO")
    return engine::N_("record sound with your microphone");
  // A permission without a phrase of its own is shown by its raw name:
  // "android.permission.VIBRATE" gives "use android.permission.VIBRATE".
  return "use " + permission;
}

void PermissionDialog::frame() {
  std::string question = m_permissions.question();
  // An unchanged question is left alone only while its dialog still exists: if the root has gone
  // and the question still waits, the dialog is built again.
  if (question == m_shown && (question.empty() || m_root)) return;
  if (Object* root = m_root.get()) root->destroy();
  m_root.reset();
  m_shown = question;
  if (!question.empty()) show(question);
}

void PermissionDialog::show(const std::string& permission) {
  Engine& e = m_engine;
  Object& root = e.createObject("PERMISSION_DIALOG", &e.scenes().persistent());
  root.add<Canvas>().sortingOrder = kDialogOrder;
  root.add<RectTransform>().size = {640, 960};
  // The shade takes every click, so the game under the dialog waits for the answer.
  Object& shade = uiObject(e, "PERMISSION_DIALOG_SHADE", root, {0, 0}, {640, 1440});
  Image& shadeImage = shade.add<Image>();
  shadeImage.color = kShade;
  shadeImage.drawWhenEmpty = true;
  Object& card = uiObject(e, "PERMISSION_DIALOG_CARD", root, {0, 0}, {540, 420});
  Image& cardImage = card.add<Image>();
  cardImage.color = kCard;
  cardImage.drawWhenEmpty = true;
  // The phrase is translated first and then put into the translated sentence; in English the
  // camera gives "Allow peekshot to take pictures with your camera?".
  addText(e, "PERMISSION_DIALOG_TEXT", card, {0, 80}, {480, 180},
          tr(e.services(), "Allow peekshot to {}?", {tr(e.services(), plainWords(permission))}), 30,
          kInk);
  addText(e, "PERMISSION_DIALOG_NAME", card, {0, -30}, {480, 40}, permission, 16,
          {0.4f, 0.4f, 0.5f, 1});
  struct Choice {
    const char* name;
    const char* caption;
    Vec2 pos;
    Color color;
    Color ink;
    bool granted;
  };
  // The two positions are 250 apart and each button is 220 wide, which leaves a gap of 30 between
  // them.
  for (const Choice& c :
       {Choice{"PERMISSION_DIALOG_DENY", N_("DENY"), {-125, -140}, kDeny, kInk, false},
        Choice{
            "PERMISSION_DIALOG_ALLOW", N_("ALLOW"), {125, -140}, kAllow, Color::white(), true}}) {
    Object& button = uiObject(e, c.name, card, c.pos, {220, 90});
    Image& image = button.add<Image>();
    image.color = c.color;
    image.drawWhenEmpty = true;
    // Copied because `c` refers into a temporary list that is gone by the time of a click. The
    // closure also holds `this`, so the PermissionDialog must outlive its buttons.
    bool granted = c.granted;
    Button& press = button.add<Button>();
    press.onClickCode.push_back([this, granted] { answer(granted); });
    // The back key answers Deny, as closing a phone's prompt does; the focus starts on
    // Allow, the answer the game is asking for.
    press.cancel = !granted;
    press.firstFocus = granted;
    addText(e, std::string(c.name) + "_LABEL", button, {0, 0}, {220, 90}, c.caption, 30, c.ink);
  }
  e.initialise(root);
  m_root.reset(&root);
}

void PermissionDialog::answer(bool granted) {
  m_permissions.answerQuestion(granted);
  // The answer reaches the game with the next frame's deliveries; the dialog goes now.
  if (Object* root = m_root.get()) root->destroy();
  m_root.reset();
  // With the root and this text both empty, a frame without a question returns at once, and one
  // with a question, even for the same permission, builds a new dialog.
  m_shown.clear();
}

}  // namespace peekshot::os
