#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/worker_pool.h"
#include "engine/services/share_sheet.h"

namespace peekshot::engine {
class Log;
}  // namespace peekshot::engine

namespace peekshot::os {

// The share sheet of a Linux desktop. A desktop has no "send to" sheet; the closest system
// chooser is the desktop portal's "open with" dialog (org.freedesktop.portal.OpenURI,
// OpenFile with "ask", over the session bus). Where no portal runs, the picture goes to
// `xdg-open`. The text cannot travel with a file opened that way, so it goes on the
// clipboard, and the result line says so. The bus call and the opener run on the run's
// workers; the result comes back through the main-thread queue. One share runs at a time:
// while one is under way, or its opener still runs, another is refused with a line.
class DesktopShareSheet : public engine::ShareSheet {
 public:
  struct Options {
    // Puts text on the clipboard (main thread); false when it could not.
    std::function<bool(const std::string&)> setClipboard;
    // The bus to ask for the portal; empty: the session bus, if there is one.
    std::string busAddress;
    bool usePortal = true;
    // Run without a shell, with the picture's path as its one argument.
    std::string opener = "xdg-open";
  };
  // What a share asked for while the last one is still under way answers.
  static constexpr const char* kStillSharing = "Still sharing the last picture";

  DesktopShareSheet(Options options, engine::WorkerPool& workers, engine::Log& log);
  ~DesktopShareSheet() override;
  DesktopShareSheet(const DesktopShareSheet&) = delete;
  DesktopShareSheet& operator=(const DesktopShareSheet&) = delete;

  void share(const engine::ShareIntent& intent, Done done = {}) override;
  // The intents shared since the last call (for the trace).
  std::vector<engine::ShareIntent> takeShared() { return std::exchange(m_shared, {}); }

 private:
  enum class Route { Portal, Opener, None };
  struct Outcome {
    Route route = Route::None;
    std::string why;  // for None
  };
  // Openers still running when we stopped waiting (a viewer that stays open); shared with
  // the workers' jobs, which may outlast the sheet.
  struct Openers {
    std::mutex mutex;
    std::vector<pid_t> pids;
    void reap();
  };
  // Worker.
  static Outcome open(const std::string& path, const std::string& busAddress,
                      const std::string& opener, Openers& openers);
  static bool portalOpen(const std::string& path, const std::string& busAddress, std::string* why);
  static bool runOpener(const std::string& path, const std::string& opener, Openers& openers,
                        std::string* why);

  Options m_options;
  engine::WorkerPool& m_workers;
  engine::Log& m_log;
  std::vector<engine::ShareIntent> m_shared;
  std::vector<engine::JobHandle> m_running;
  // Main thread: a share was started and its answer has not come back yet.
  bool m_pending = false;
  std::shared_ptr<Openers> m_openers = std::make_shared<Openers>();
};

}  // namespace peekshot::os
