#pragma once

#include <string>

namespace peekshot::engine {

// The app's files: its persistent data folder, plain file and folder operations, and
// screen captures into a file. Every operation answers false (with a reason in `error`
// when given) instead of throwing.
class FileService {
 public:
  virtual ~FileService() = default;
  // The folder the app may keep files in; it exists.
  virtual std::string persistentDataPath() const = 0;
  virtual bool fileExists(const std::string& path) const = 0;
  virtual bool deleteFile(const std::string& path, std::string* error = nullptr) = 0;
  // Never overwrites: false when `to` exists.
  virtual bool copyFile(const std::string& from, const std::string& to,
                        std::string* error = nullptr) = 0;
  virtual bool folderExists(const std::string& path) const = 0;
  // With every missing parent.
  virtual bool createFolder(const std::string& path, std::string* error = nullptr) = 0;
  // Asks for the frame being drawn to be written to `path` as PNG, at the screen's own
  // resolution; a relative name is placed in the persistent data folder. The picture is
  // of this frame as it is drawn after the request (objects hidden in the same frame are
  // not in it). The file appears complete or not at all, some frames later: callers
  // take "the file exists" as "the capture is done" and poll fileExists.
  virtual void captureScreenshot(const std::string& path) = 0;
  // Why the newest capture into `path` failed, in plain words, once it has; empty while
  // it is on its way or when it worked. A caller polling for the file stops at once then.
  virtual std::string captureFailure(const std::string& path) const {
    (void)path;
    return {};
  }
};

// No folder and no files: every query answers "not there", every change fails.
class NullFileService : public FileService {
 public:
  std::string persistentDataPath() const override { return {}; }
  bool fileExists(const std::string&) const override { return false; }
  bool deleteFile(const std::string&, std::string* error = nullptr) override;
  bool copyFile(const std::string&, const std::string&, std::string* error = nullptr) override;
  bool folderExists(const std::string&) const override { return false; }
  bool createFolder(const std::string&, std::string* error = nullptr) override;
  void captureScreenshot(const std::string&) override {}
};

}  // namespace peekshot::engine
