/*
 * Refuses every file operation with the same message, through the optional error string or through
 * the callback.
 */
#include "engine/services/file_service.h"

namespace peekshot::engine {

namespace {
bool unavailable(std::string* error) {
  if (error) *error = "files are not available";
  return false;
}
}  // namespace

bool NullFileService::deleteFile(const std::string&, std::string* error) {
  return unavailable(error);
}
void NullFileService::copyFile(const std::string&, const std::string&, Done done) {
  // The callback runs before this call returns, so the caller's state must be ready for it by
  // then.
  if (done) done({false, "files are not available"});
}
void NullFileService::captureScreenshot(const std::string&, Done done) {
  if (done) done({false, "files are not available"});
}
bool NullFileService::createFolder(const std::string&, std::string* error) {
  return unavailable(error);
}

}  // namespace peekshot::engine
