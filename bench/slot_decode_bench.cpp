// The photo list while it loads, on the real Menu scene with the software renderer: the
// frames in which a slot is decoded (Base64 and PNG of a 256 x 256 noisy photo) against
// the frames of the same load in which none is. A decode must not cost a frame more than
// 5 ms. Also the decode alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/timing_reporter.h"
#include "game/game_components.h"
#include "photo/camera_scroll_photo_script.h"
#include "photo/menu_script.h"
#include "photo/slot_picture.h"
#include "platform/audio/simulated_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/data/asset_store.h"
#include "platform/data/scene_loader.h"
#include "platform/render/sdl_backend.h"
#include "platform/runtime/platform_components.h"
#include "platform/runtime/standard_engine.h"
#include "platform/services/permissions.h"
#include "platform/services/service_set.h"
#include "platform/store/preference_store.h"
#include "shell/preference_keys.h"

namespace {

using namespace peekshot;

std::string noisyPhoto(uint32_t seed) {
  platform::Bitmap b;
  b.width = b.height = 256;
  b.rgba.resize(256 * 256 * 4);
  for (auto& byte : b.rgba)
    byte = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return game::slot_picture::encode(b);
}

struct MenuScene {
  platform::MemoryPreferenceStore store;
  platform::SimulatedAudioBackend audio;
  platform::DesktopPermissions permissions;
  platform::AssetStore assets{PEEKSHOT_SOURCE_ASSETS, &audio};
  std::unique_ptr<platform::RenderBackend> backend = platform::createSoftwareBackend(640, 960);
  platform::SceneLoader loader{assets};
  platform::ServiceSet services;
  std::unique_ptr<platform::Engine> engine;
  game::CameraScrollPhotoScript* list = nullptr;

  MenuScene() {
    for (int n = 1; n <= 12; ++n) store.setString(game::keys::cameraImage(n), noisyPhoto(n));
    store.setInt(game::keys::kCameraImageCount, 12);
    services.store(store).audio(audio).permissions(permissions).assets(assets);
    engine = std::make_unique<platform::StandardEngine>(services, 1, backend.get());
    engine->log().setEcho(false);
    platform::registerPlatformComponents(engine->registry());
    game::registerGameComponents(engine->registry());
    engine->scenes().setSource(&loader);
    engine->scenes().load("Menu", platform::LoadMode::Single);
    engine->scenes().process();
    for (int i = 0; i < 6; ++i) engine->step();
    engine->findComponent<game::MenuScript>()->OnMenuButtonCameraPhotoPressed();
    for (auto& o : engine->objects())
      if (auto* l = o->get<game::CameraScrollPhotoScript>()) list = l;
  }
};

// Steps the loading list and times only the frames that do (or do not) read a slot.
void frames(benchmark::State& state, bool decoding) {
  MenuScene scene;
  if (!scene.backend || !scene.list) {
    state.SkipWithError("no menu scene");
    return;
  }
  for (auto _ : state) {
    for (;;) {
      if (scene.list->boolIsLoaded) scene.list->LoadPhoto();
      const int before = scene.list->intCameraImageIndex;
      const bool wasLoading = !scene.list->boolIsLoaded;
      auto start = std::chrono::steady_clock::now();
      scene.engine->step();
      auto took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      const bool decoded =
          wasLoading && (scene.list->boolIsLoaded || scene.list->intCameraImageIndex != before);
      if (decoded == decoding) {
        state.SetIterationTime(took);
        break;
      }
    }
  }
}

void BM_FrameDecodingASlot(benchmark::State& s) {
  frames(s, true);
}
void BM_FrameWithoutDecode(benchmark::State& s) {
  frames(s, false);
}
void BM_SlotDecodeAlone(benchmark::State& s) {
  const std::string photo = noisyPhoto(99);
  for (auto _ : s)
    benchmark::DoNotOptimize(game::slot_picture::decode(photo, game::slot_picture::photoBudget()));
  s.counters["base64_chars"] = static_cast<double>(photo.size());
}
BENCHMARK(BM_FrameDecodingASlot)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameWithoutDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SlotDecodeAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  peekshot::bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Both are reported in milliseconds, their unit.
  double with = reporter.time("BM_FrameDecodingASlot");
  double without = reporter.time("BM_FrameWithoutDecode");
  if (with > 0 && without > 0)
    std::printf(
        "a frame that decodes a slot costs %.2f ms more than one that does not (budget 5 ms)\n",
        with - without);
  return 0;
}
