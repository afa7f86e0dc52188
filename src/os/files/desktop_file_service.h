#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/file_service.h"
#include "engine/services/image_codec.h"

namespace peekshot::engine {
class Log;
class MainThreadQueue;
}  // namespace peekshot::engine

namespace peekshot::os {

// The desktop's files: the game's data folder and the real file system. A screen capture
// is asked for during a frame; the app layer reads the finished frame back at the end of
// it (takeCaptureRequests, writeCapture), and a worker thread encodes the PNG (tens of
// milliseconds at 640 x 960) and writes it under a temporary name in the same folder. The
// rename into place is handed to the main thread, so a capture file appears at the start
// of a frame, whole: a routine that finds it never reads half a picture.
class DesktopFileService : public engine::FileService {
 public:
  // `dataDir` is created if missing. Lines (failed captures) go to `log` on the main thread.
  DesktopFileService(const std::string& dataDir, engine::MainThreadQueue& mainThread,
                     engine::Log& log);
  ~DesktopFileService() override;
  DesktopFileService(const DesktopFileService&) = delete;
  DesktopFileService& operator=(const DesktopFileService&) = delete;

  std::string persistentDataPath() const override { return m_dataDir; }
  bool fileExists(const std::string& path) const override;
  bool deleteFile(const std::string& path, std::string* error = nullptr) override;
  bool copyFile(const std::string& from, const std::string& to,
                std::string* error = nullptr) override;
  bool folderExists(const std::string& path) const override;
  bool createFolder(const std::string& path, std::string* error = nullptr) override;
  void captureScreenshot(const std::string& path) override;
  std::string captureFailure(const std::string& path) const override;

  // Main thread, at the end of the frame: the full paths of the captures asked for since
  // the last call. Each is then given its frame (writeCapture) or dropped (captureFailed).
  std::vector<std::string> takeCaptureRequests();
  void writeCapture(const std::string& path, engine::Bitmap frame);
  void captureFailed(const std::string& path, const std::string& why);
  // Waits until every capture handed over so far has been written (or has failed) and its
  // rename is posted. A headless run calls it each frame, so that a capture always shows
  // up after the same number of frames and the run stays repeatable.
  void settle();

 private:
  struct Job {
    std::string path;
    engine::Bitmap frame;
    // Which request for `path` this is (see m_newest).
    uint64_t request = 0;
  };
  void work();
  // Worker thread: encodes and writes `job` under a temporary name; returns that name, or
  // empty after putting the reason into `why`.
  static std::string writeTemporary(const Job& job, uint64_t serial, std::string* why);

  std::string m_dataDir;
  engine::MainThreadQueue& m_mainThread;
  engine::Log& m_log;
  std::vector<std::string> m_requests;
  // Main thread: per file, the number of captures asked for into it. Only the newest
  // request's picture is moved into place; an older one still on its way is dropped.
  std::map<std::string, uint64_t> m_newest;
  // Main thread: per file, why its newest capture failed (cleared by a new request).
  std::map<std::string, std::string> m_failures;

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<Job> m_jobs;
  bool m_busy = false;
  bool m_stop = false;
  uint64_t m_serial = 0;
  // Written but not yet renamed: removed if the run ends first.
  std::set<std::string> m_unplaced;
  std::thread m_worker;
};

}  // namespace peekshot::os
