#include "os/files/desktop_file_service.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "os/files/safe_write.h"
#include "os/image/png_jpeg_codec.h"

namespace peekshot::os {

using namespace engine;

namespace fs = std::filesystem;

namespace {

bool failWith(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

std::string absolute(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

}  // namespace

DesktopFileService::DesktopFileService(const std::string& dataDir, MainThreadQueue& mainThread,
                                       Log& log)
    : m_dataDir(absolute(dataDir)), m_mainThread(mainThread), m_log(log) {
  // The separator is the caller's to add (P + "/" + name).
  while (m_dataDir.size() > 1 && m_dataDir.back() == '/') m_dataDir.pop_back();
  std::error_code ec;
  fs::create_directories(m_dataDir, ec);
  // Pictures of an earlier run that was killed before they were moved into place.
  removeStaleTemporaries(m_dataDir, true);
  m_worker = std::thread([this] { work(); });
}

DesktopFileService::~DesktopFileService() {
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
    m_jobs.clear();
  }
  m_wake.notify_all();
  m_worker.join();
  // Renames still waiting in the main-thread queue never run now: a picture written that
  // late must not stay behind under its temporary name.
  std::error_code ec;
  for (const std::string& temp : m_unplaced) fs::remove(temp, ec);
}

bool DesktopFileService::fileExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool DesktopFileService::deleteFile(const std::string& path, std::string* error) {
  std::error_code ec;
  if (!fs::remove(path, ec) && !ec) return failWith(error, "no file at " + path);
  if (ec) return failWith(error, ec.message());
  return true;
}

bool DesktopFileService::copyFile(const std::string& from, const std::string& to,
                                  std::string* error) {
  // Written aside and linked into place whole: the name never holds half a picture, and
  // nothing already there (a file, a link) is overwritten or written through.
  std::string why;
  if (!copyWithoutOverwriting(from, to, &why)) return failWith(error, why);
  return true;
}

bool DesktopFileService::folderExists(const std::string& path) const {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

bool DesktopFileService::createFolder(const std::string& path, std::string* error) {
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return failWith(error, ec.message());
  if (!folderExists(path)) return failWith(error, path + " is not a folder");
  return true;
}

void DesktopFileService::captureScreenshot(const std::string& path) {
  fs::path p(path);
  std::string full = p.is_absolute() ? path : (fs::path(m_dataDir) / p).string();
  ++m_newest[full];
  m_failures.erase(full);
  m_requests.push_back(std::move(full));
}

std::string DesktopFileService::captureFailure(const std::string& path) const {
  fs::path p(path);
  std::string full = p.is_absolute() ? path : (fs::path(m_dataDir) / p).string();
  auto it = m_failures.find(full);
  return it == m_failures.end() ? std::string() : it->second;
}

std::vector<std::string> DesktopFileService::takeCaptureRequests() {
  return std::exchange(m_requests, {});
}

void DesktopFileService::captureFailed(const std::string& path, const std::string& why) {
  m_log.line("screen capture to " + path + " failed: " + why);
  // The plain words, without the file names in brackets that only the log needs.
  m_failures[path] = why.substr(0, why.find(" ("));
}

void DesktopFileService::writeCapture(const std::string& path, Bitmap frame) {
  {
    std::lock_guard lock(m_mutex);
    m_jobs.push_back({path, std::move(frame), m_newest[path]});
  }
  m_wake.notify_one();
}

void DesktopFileService::settle() {
  std::unique_lock lock(m_mutex);
  m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

std::string DesktopFileService::writeTemporary(const Job& job, uint64_t serial, std::string* why) {
  std::vector<uint8_t> png = PngJpegCodec().encodePng(job.frame);
  if (png.empty()) {
    *why = "PNG encoding failed";
    return {};
  }
  (void)serial;
  // Same folder as the final name, so the rename never crosses file systems; a new name
  // made exclusively, so a link placed at it beforehand is never written through.
  return os::writeTemporary(job.path, png.data(), png.size(), why);
}

void DesktopFileService::work() {
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
    if (m_stop) return;
    Job job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_busy = true;
    uint64_t serial = ++m_serial;
    lock.unlock();

    std::string why;
    std::string temp = writeTemporary(job, serial, &why);

    lock.lock();
    if (!temp.empty()) m_unplaced.insert(temp);
    // Both outcomes reach the game on the main thread: the file appears there, whole, or
    // the reason is logged there.
    m_mainThread.post([this, temp, why, path = job.path, request = job.request] {
      if (temp.empty()) {
        if (m_newest[path] == request) captureFailed(path, why);
        return;
      }
      {
        std::lock_guard guard(m_mutex);
        m_unplaced.erase(temp);
      }
      std::error_code ec;
      // A newer capture into the same file is on its way: this older picture must not
      // appear first and be taken for it (a save asked for just after a share).
      if (m_newest[path] != request) {
        fs::remove(temp, ec);
        return;
      }
      // A rename replaces whatever is at the name, a link too, without following it.
      fs::rename(temp, path, ec);
      if (ec) {
        std::string reason = writeErrorText(ec.value());
        fs::remove(temp, ec);
        captureFailed(path, reason + " (cannot move the picture into place)");
      }
    });
    m_busy = false;
    if (m_jobs.empty()) m_idle.notify_all();
  }
}

}  // namespace peekshot::os
