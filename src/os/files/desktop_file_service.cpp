#include "os/files/desktop_file_service.h"

#include <cstdio>
#include <filesystem>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/render/renderer.h"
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

// Worker: encodes `frame` and writes it under a temporary name beside `path`; returns that
// name, or empty after putting the reason into `why`.
std::string encodeAside(const std::string& path, const Bitmap& frame, std::string* why) {
  std::vector<uint8_t> png = PngJpegCodec().encodePng(frame);
  if (png.empty()) {
    *why = "PNG encoding failed";
    return {};
  }
  // Same folder as the final name, so the rename never crosses file systems; a new name
  // made exclusively, so a link placed at it beforehand is never written through.
  return os::writeTemporary(path, png.data(), png.size(), why);
}

// Worker: the copy, or why not. Written aside and linked into place whole: the name never
// holds half a picture, and nothing already there (a file, a link) is overwritten or
// written through.
std::string copyOnce(const std::string& from, const std::string& to) {
  std::string why;
  if (!copyWithoutOverwriting(from, to, &why)) return why.empty() ? "not copied" : why;
  return {};
}

// The plain words of a failure, without the file names in brackets that only the log needs.
std::string plainWords(const std::string& why) {
  return why.substr(0, why.find(" ("));
}

}  // namespace

DesktopFileService::DesktopFileService(const std::string& dataDir, MainThreadQueue& mainThread,
                                       WorkerPool& workers, Log& log)
    : m_dataDir(absolute(dataDir)), m_mainThread(mainThread), m_workers(workers), m_log(log) {
  // The separator is the caller's to add (P + "/" + name).
  while (m_dataDir.size() > 1 && m_dataDir.back() == '/') m_dataDir.pop_back();
  std::error_code ec;
  fs::create_directories(m_dataDir, ec);
  // Pictures of an earlier run that was killed before they were moved into place.
  removeStaleTemporaries(m_dataDir, true);
}

DesktopFileService::~DesktopFileService() {
  for (JobHandle& job : m_jobs) job.cancel();
  // A picture written that late is never placed now: it must not stay behind under its
  // temporary name. A job still writing removes its own (it finds the service closed).
  std::lock_guard lock(m_written->mutex);
  m_written->closed = true;
  std::error_code ec;
  for (const std::string& temp : m_written->unplaced) fs::remove(temp, ec);
  m_written->unplaced.clear();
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

void DesktopFileService::copyFile(const std::string& from, const std::string& to, Done done) {
  std::erase_if(m_jobs, [](const JobHandle& job) { return !job.pending(); });
  m_jobs.push_back(m_workers.submit([from, to](const JobToken&) { return copyOnce(from, to); },
                                    [done = std::move(done)](std::string error) {
                                      if (done) done({error.empty(), std::move(error)});
                                    }));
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

void DesktopFileService::captureScreenshot(const std::string& path, Done done) {
  fs::path p(path);
  std::string full = p.is_absolute() ? path : (fs::path(m_dataDir) / p).string();
  uint64_t serial = ++m_newest[full];
  m_requests.push_back({std::move(full), std::move(done), serial});
}

std::vector<std::string> DesktopFileService::pendingCaptures() const {
  std::vector<std::string> paths;
  for (const Request& r : m_requests) paths.push_back(r.path);
  return paths;
}

void DesktopFileService::endOfFrame(Engine& engine) {
  if (m_requests.empty()) return;
  Renderer* renderer = engine.renderer();
  if (!renderer) {
    captureFrame(std::nullopt, "nothing is drawn in this run");
    return;
  }
  // The renderer is the main thread's: the frame is read here, and only bytes go on.
  std::optional<Bitmap> image = renderer->readScreen();
  bool read = image.has_value();
  captureFrame(std::move(image), read ? "" : "the frame could not be read back");
}

void DesktopFileService::fail(const Request& request, const std::string& why) {
  m_log.line("screen capture to " + request.path + " failed: " + why);
  // Told in a later frame, as a capture that worked is.
  m_mainThread.post([done = request.done, why = plainWords(why)] {
    if (done) done({false, why});
  });
}

void DesktopFileService::captureFrame(std::optional<Bitmap> frame, const std::string& whyNot) {
  std::vector<Request> requests = std::exchange(m_requests, {});
  std::erase_if(m_jobs, [](const JobHandle& job) { return !job.pending(); });
  auto shared = frame ? std::make_shared<const Bitmap>(std::move(*frame)) : nullptr;
  for (Request& request : requests) {
    if (!shared) {
      fail(request, whyNot);
      continue;
    }
    struct Outcome {
      std::string temp, why;
    };
    m_jobs.push_back(m_workers.submit(
        [written = m_written, shared, path = request.path](const JobToken& token) {
          Outcome out;
          out.temp = encodeAside(path, *shared, &out.why);
          if (out.temp.empty()) return out;
          std::lock_guard lock(written->mutex);
          if (written->closed || token.cancelled()) {
            std::error_code ec;
            fs::remove(out.temp, ec);
            out.temp.clear();
          } else {
            written->unplaced.insert(out.temp);
          }
          return out;
        },
        [this, request](Outcome out) { place(request, out.temp, out.why); }));
  }
}

void DesktopFileService::place(const Request& request, const std::string& temp,
                               const std::string& why) {
  if (temp.empty()) {
    m_log.line("screen capture to " + request.path + " failed: " + why);
    if (request.done) request.done({false, plainWords(why)});
    return;
  }
  {
    std::lock_guard lock(m_written->mutex);
    m_written->unplaced.erase(temp);
  }
  std::error_code ec;
  // A newer capture into the same file is on its way: this older picture must not
  // appear first and be taken for it (a save asked for just after a share).
  if (m_newest[request.path] != request.serial) {
    fs::remove(temp, ec);
    if (request.done) request.done({false, "replaced by a newer capture"});
    return;
  }
  // A rename replaces whatever is at the name, a link too, without following it.
  fs::rename(temp, request.path, ec);
  if (ec) {
    std::string reason = writeErrorText(ec.value());
    fs::remove(temp, ec);
    m_log.line("screen capture to " + request.path + " failed: " + reason +
               " (cannot move the picture into place)");
    if (request.done) request.done({false, reason});
    return;
  }
  if (request.done) request.done({true, ""});
}

}  // namespace peekshot::os
