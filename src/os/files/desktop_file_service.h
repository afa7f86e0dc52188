#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/worker_pool.h"
#include "engine/services/file_service.h"
#include "engine/services/image_codec.h"

namespace peekshot::engine {
class Engine;
class Log;
class MainThreadQueue;
}  // namespace peekshot::engine

namespace peekshot::os {

// The desktop's files: the game's data folder and the real file system. A screen capture
// is asked for during a frame; at the end of it the service reads the finished frame back
// (endOfFrame), and the run's workers encode the PNG (tens of milliseconds at 640 x 960) and
// write it under a temporary name in the same folder. The rename into place is done on the
// main thread, so a capture file appears at the start of a frame, whole, and the caller is
// told in that same step. Copies run on the workers too.
class DesktopFileService : public engine::FileService {
 public:
  // `dataDir` is created if missing. Lines (failed captures) go to `log` on the main thread.
  DesktopFileService(const std::string& dataDir, engine::MainThreadQueue& mainThread,
                     engine::WorkerPool& workers, engine::Log& log);
  ~DesktopFileService() override;
  DesktopFileService(const DesktopFileService&) = delete;
  DesktopFileService& operator=(const DesktopFileService&) = delete;

  std::string persistentDataPath() const override { return m_dataDir; }
  bool fileExists(const std::string& path) const override;
  bool deleteFile(const std::string& path, std::string* error = nullptr) override;
  void copyFile(const std::string& from, const std::string& to, Done done) override;
  bool folderExists(const std::string& path) const override;
  bool createFolder(const std::string& path, std::string* error = nullptr) override;
  void captureScreenshot(const std::string& path, Done done) override;

  // Main thread, at the end of the frame (after everything that belongs in the picture is
  // drawn): the captures asked for since the last call get this frame, read back once.
  void endOfFrame(engine::Engine& engine);
  // The same with the frame given, or with none and the reason (nothing is drawn).
  void captureFrame(std::optional<engine::Bitmap> frame, const std::string& whyNot);
  // The full paths of the captures waiting for a frame.
  std::vector<std::string> pendingCaptures() const;

 private:
  struct Request {
    std::string path;
    Done done;
    // Which request for `path` this is (see m_newest).
    uint64_t serial = 0;
  };
  // What the workers' jobs share with the service: the files they wrote and nobody has
  // placed yet, removed if the service goes first.
  struct Written {
    std::mutex mutex;
    bool closed = false;
    std::set<std::string> unplaced;
  };
  void fail(const Request& request, const std::string& why);
  void place(const Request& request, const std::string& temp, const std::string& why);

  std::string m_dataDir;
  engine::MainThreadQueue& m_mainThread;
  engine::WorkerPool& m_workers;
  engine::Log& m_log;
  std::vector<Request> m_requests;
  // Main thread: per file, the number of captures asked for into it. Only the newest
  // request's picture is moved into place; an older one still on its way is dropped.
  std::map<std::string, uint64_t> m_newest;
  std::shared_ptr<Written> m_written = std::make_shared<Written>();
  std::vector<engine::JobHandle> m_jobs;
};

}  // namespace peekshot::os
