// The preference file sits on a disk that fills, on cards that fail and in folders other
// programs write to. Any bytes there must read as our store, or be left alone by a read and
// set aside by the game, and never lose a value the game saved afterwards.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "os/store/sqlite_preference_store.h"
#include "scratch_folder.h"

using namespace peekshot::engine;
using namespace peekshot::os;
namespace fs = std::filesystem;

namespace {

const fs::path& folder() {
  static const ScratchFolder dir("peekshot-store-fuzz");
  return dir.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder(), ec)) fs::remove(entry.path(), ec);
  fs::path file = folder() / "prefs.sqlite3";
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  std::string problem;
  auto snapshot = SqlitePreferenceStore::readSnapshot(file.string(), problem);
  if (!snapshot && problem.empty()) std::abort();
  if (!snapshot) {
    // A read leaves the file as it was.
    std::ifstream in(file, std::ios::binary);
    std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (now.size() != size ||
        (size && now.compare(0, size, reinterpret_cast<const char*>(data), size) != 0))
      std::abort();
  }

  Log log;
  log.setEcho(false);
  {
    auto store = SqlitePreferenceStore::open(file.string(), log);
    if (snapshot && !store->isMemoryOnly() && store->entries().size() != snapshot->size())
      std::abort();  // the game and the tool must read the same keys
    store->setInt("HI_SCORE", 5000);
    store->setString("CAMERA_IMAGE_1", "iVBORw0KGgo=");
    store->save();
    if (store->isMemoryOnly() || store->hasStagedChanges()) return 0;
  }
  auto again = SqlitePreferenceStore::open(file.string(), log);
  if (again->getInt("HI_SCORE") != 5000 || again->getString("CAMERA_IMAGE_1") != "iVBORw0KGgo=")
    std::abort();  // a save that returned must read back
  return 0;
}
