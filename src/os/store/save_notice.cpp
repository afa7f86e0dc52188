/*
 * Mirrors the preference store's failure text in a banner in the persistent scene. The store is
 * polled each frame, and the banner is rebuilt when the line changes or its object has gone, and
 * removed when the failure text is empty.
 */
#include "os/store/save_notice.h"

#include "engine/core/engine.h"
#include "engine/services/preference_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace peekshot::os {

using namespace engine;

namespace {
// Over the scenes' canvases (100) and under the permission dialog (10000).
constexpr int kNoticeOrder = 9000;
}  // namespace

void SaveNotice::frame() {
  std::string why = m_store.saveFailure();
  // No failure must stay an empty line: lineFor("") would give "Not saved: " and put up a banner.
  std::string line = why.empty() ? std::string() : lineFor(why);
  if (line == m_shown && (line.empty() || m_root)) return;
  if (Object* root = m_root.get()) root->destroy();
  m_root.reset();
  m_shown = line;
  if (!line.empty()) show(line);
}

void SaveNotice::show(const std::string& line) {
  Engine& e = m_engine;
  Object& root = e.createObject("SAVE_NOTICE", &e.scenes().persistent());
  root.add<Canvas>().sortingOrder = kNoticeOrder;
  root.add<RectTransform>().size = {640, 960};
  Object& band = e.createObject("SAVE_NOTICE_BAND", root.scene());
  band.setParent(&root, false);
  // A thin band along the top edge, over as little of the screen's own buttons as it can.
  band.setLocalPosition({0, 458, 0});
  // Half the root's 960 is 480 and half the band's 44 is 22, so a centre at 458 puts the two upper
  // edges together.
  band.add<RectTransform>().size = {640, 44};
  Image& shade = band.add<Image>();
  shade.color = {0.55f, 0.08f, 0.1f, 0.85f};
  shade.drawWhenEmpty = true;
  // Left on, the image would take clicks, as the permission dialog's shade does.
  shade.raycastTarget = false;
  Object& label = e.createObject("SAVE_NOTICE_TEXT", root.scene());
  label.setParent(&band, false);
  label.add<RectTransform>().size = {620, 44};
  Text& text = label.add<Text>();
  text.text = line;
  text.fontSize = 24;
  text.alignment = TextAnchor::MiddleCenter;
  e.initialise(root);
  m_root.reset(&root);
}

}  // namespace peekshot::os
