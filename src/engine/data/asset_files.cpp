/*
 * Walks parsed JSON for the picture and template names in it, and takes a relative asset path to
 * its bytes in two steps: findFile has the store resolve the path and then checks the disk, and
 * readBytes loads the file it returned. Failures come back as an empty string or false; only
 * findFile gives a reason, and only if the caller passes a place for it. No state is kept between
 * calls.
 */
#include "engine/data/asset_files.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "engine/data/asset_store.h"

namespace peekshot::engine::asset_files {

namespace fs = std::filesystem;

namespace {

void fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

bool isImagePath(const std::string& s) {
  // Letters of the path are lowered before comparing, so "A.PNG" counts; the suffixes themselves
  // must be written in lower case.
  auto endsWith = [&](std::string_view suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
        return false;
    return true;
  };
  return endsWith(".png") || endsWith(".jpg") || endsWith(".jpeg");
}

}  // namespace

// Image paths and template names anywhere in a JSON tree. Scene data is bounded by the
// scene loader's own limits; the depth bound only keeps the walk's stack small.
void collectNames(const Json& j, int depth, std::set<std::string>& images,
                  std::set<std::string>& templates) {
  if (depth > 64) return;
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    constexpr std::string_view kTemplate = "template:";
    // The prefix is tested first: "template:a.png" names a template, not a picture.
    if (s.compare(0, kTemplate.size(), kTemplate) == 0)
      templates.insert(s.substr(kTemplate.size()));
    else if (isImagePath(s))
      images.insert(s);
    return;
  }
  if (j.is_array() || j.is_object())
    for (const Json& item : j) collectNames(item, depth + 1, images, templates);
}

std::string findFile(const AssetStore& store, const std::string& path, std::string* error) {
  if (path.empty()) {
    fail(error, "empty asset path");
    return {};
  }
  std::string file = store.resolve(path);
  if (file.empty()) {
    fail(error, path + ": unsafe path (absolute, or climbing out of the assets folder)");
    return {};
  }
  std::error_code ec;
  // With an error code passed, a failed lookup gives false instead of throwing.
  if (!fs::is_regular_file(file, ec)) {
    fail(error, path + ": no such file");
    return {};
  }
  return file;
}

bool readBytes(const std::string& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace peekshot::engine::asset_files
