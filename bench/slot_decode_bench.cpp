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
#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/data/scene_loader.h"
#include "engine/engine_components.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "game/photo/camera_scroll_photo_script.h"
#include "game/photo/menu_script.h"
#include "game/photo/slot_picture.h"
#include "game/prefs/preference_keys.h"
#include "os/audio/track_lengths.h"
#include "os/video/sdl_backend.h"
#include "tests/support/test_codec.h"

namespace {

using namespace peekshot;

std::string noisyPhoto(uint32_t seed) {
  engine::Bitmap b;
  b.width = b.height = 256;
  b.rgba.resize(256 * 256 * 4);
  for (auto& byte : b.rgba)
    byte = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
  return game::slot_picture::encode(test::codec(), b);
}

struct MenuScene {
  engine::MemoryPreferenceStore store;
  os::HeadlessAudioBackend audio;
  engine::DesktopPermissions permissions;
  engine::AssetStore assets{PEEKSHOT_SOURCE_ASSETS, &audio, &test::codec()};
  std::unique_ptr<engine::RenderBackend> backend = os::createSoftwareBackend(640, 960);
  engine::SceneLoader loader{assets};
  engine::ServiceSet services;
  std::unique_ptr<engine::Engine> engine;
  game::CameraScrollPhotoScript* list = nullptr;

  MenuScene() {
    for (int n = 1; n <= 12; ++n) store.setString(game::keys::cameraImage(n), noisyPhoto(n));
    store.setInt(game::keys::kCameraImageCount, 12);
    services.store(store)
        .audio(audio)
        .permissions(permissions)
        .assets(assets)
        .image(peekshot::test::codec())
        .text(peekshot::test::text());
    engine = std::make_unique<engine::StandardEngine>(services, 1, backend.get());
    engine->log().setEcho(false);
    engine::registerEngineComponents(engine->registry());
    game::registerGameComponents(engine->registry());
    engine->scenes().setSource(&loader);
    engine->scenes().load("Menu", engine::LoadMode::Single);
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
    benchmark::DoNotOptimize(
        game::slot_picture::decode(test::codec(), photo, game::slot_picture::photoBudget()));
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
