/*
 * Keeps and logs the intent before answering, so a callback that calls takeShared() finds it
 * there; the answer is success, given inside share().
 */
#include "os/share/recording_share_sheet.h"

#include "engine/core/log.h"
#include "engine/services/translator.h"

namespace peekshot::os {

using namespace engine;

void RecordingShareSheet::share(const ShareIntent& intent, Done done) {
  m_shared.push_back(intent);
  m_log.line("share: recorded " + intent.type + " " + intent.stream +
             " (a headless run opens no share dialog)");
  if (done) done({true, engine::N_("Share recorded (headless run)")});
}

}  // namespace peekshot::os
