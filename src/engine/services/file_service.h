#pragma once

#include <functional>
#include <string>

namespace peekshot::engine {

// What became of a screen capture or a copy: done, or why not.
struct FileOutcome {
  bool ok = false;
  // Short and for a log line; empty when ok.
  std::string error;
};

// The app's files: its persistent data folder, plain file and folder operations, and
// screen captures into a file. Every operation answers false (with a reason in `error`
// when given) instead of throwing.
class FileService {
 public:
  using Done = std::function<void(const FileOutcome&)>;

  virtual ~FileService() = default;
  // The folder the app may keep files in; it exists.
  virtual std::string persistentDataPath() const = 0;
  virtual bool fileExists(const std::string& path) const = 0;
  virtual bool deleteFile(const std::string& path, std::string* error = nullptr) = 0;
  // Copies off the frame's time, never overwriting (a failure when `to` exists); `done`
  // runs on the main thread, in a later frame, with the outcome.
  virtual void copyFile(const std::string& from, const std::string& to, Done done) = 0;
  virtual bool folderExists(const std::string& path) const = 0;
  // With every missing parent.
  virtual bool createFolder(const std::string& path, std::string* error = nullptr) = 0;
  // Asks for the frame being drawn to be written to `path` as PNG, at the screen's own
  // resolution; a relative name is placed in the persistent data folder. The picture is
  // of this frame as it is drawn after the request (objects hidden in the same frame are
  // not in it). The file appears complete or not at all, some frames later, and `done`
  // runs on the main thread once it is in place (or with the reason it is not). A newer
  // capture into the same file before this one is placed replaces it: this one then
  // fails ("replaced by a newer capture").
  virtual void captureScreenshot(const std::string& path, Done done) = 0;
};

// No folder and no files: every query answers "not there", every change fails (a copy or
// a capture says so at once, from the call).
class NullFileService : public FileService {
 public:
  std::string persistentDataPath() const override { return {}; }
  bool fileExists(const std::string&) const override { return false; }
  bool deleteFile(const std::string&, std::string* error = nullptr) override;
  void copyFile(const std::string&, const std::string&, Done done) override;
  bool folderExists(const std::string&) const override { return false; }
  bool createFolder(const std::string&, std::string* error = nullptr) override;
  void captureScreenshot(const std::string&, Done done) override;
};

}  // namespace peekshot::engine
