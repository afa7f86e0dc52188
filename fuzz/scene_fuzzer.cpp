// Scene and template files are data anyone can edit. The input is a scene file, optionally
// followed by a line "----" and a template file named "fuzz" that the scene may copy; both
// are loaded with the game's own components and run for a few frames.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/data/asset_store.h"
#include "engine/data/scene_loader.h"
#include "engine/engine_components.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "os/image/png_jpeg_codec.h"
#include "scratch_folder.h"

using namespace peekshot::engine;
namespace fs = std::filesystem;

namespace {

// A private assets folder: the fuzzed files, and the real sprites and fonts beside them.
const fs::path& root() {
  static const ScratchFolder dir("peekshot-scene-fuzz");
  static const bool made = [] {
    fs::create_directories(dir.path / "scenes");
    fs::create_directories(dir.path / "templates");
    for (const char* sub : {"sprites", "fonts", "sounds", "music"})
      fs::create_directory_symlink(fs::path(PEEKSHOT_SOURCE_ASSETS) / sub, dir.path / sub);
    return true;
  }();
  (void)made;
  return dir.path;
}

void write(const fs::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string_view scene = text, templ;
  if (size_t cut = text.find("\n----\n"); cut != std::string_view::npos) {
    scene = text.substr(0, cut);
    templ = text.substr(cut + 6);
  }
  write(root() / "scenes" / "Fuzz.json", scene);
  write(root() / "templates" / "fuzz.json", templ);

  MemoryPreferenceStore store;
  static const peekshot::os::PngJpegCodec codec;
  AssetStore assets(root().string(), nullptr, &codec);
  ServiceSet services;
  StandardEngine engine(services.store(store).assets(assets));
  engine.log().setEcho(false);
  registerEngineComponents(engine.registry());
  peekshot::game::registerGameComponents(engine.registry());
  SceneLoader loader(assets);
  engine.scenes().setSource(&loader);

  // The check alone, then the real load, which runs the game's hooks for a few frames.
  (void)SceneLoader::check(engine, assets, "Fuzz");
  engine.scenes().load("Fuzz", LoadMode::Single);
  for (int frame = 0; frame < 4; ++frame) engine.step();
  return 0;
}
