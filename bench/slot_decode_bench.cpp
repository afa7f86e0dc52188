// The photo list while it loads, on the real Menu scene with the software renderer: the
// frames in which a slot is shown (Base64 and PNG of a 256 x 256 noisy photo, decoded
// ahead) against the frames of the same load in which none is. Showing a slot must not
// cost a frame more than 5 ms. Also the decode alone.
//
// And the whole list loading twelve large slots (a 2048 x 2048 camera-like photo, an
// 8192 x 8192 grey one) on real worker threads, paced at 30 frames a second: the longest
// frame of the load must stay within a frame's 33.4 ms, with room to spare for drawing in
// a window (budget 16 ms of frame work here). What a slot keeps beyond its texture when
// the list loads again must stay under 2 MB.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench/timing_reporter.h"
#include "engine/core/base64.h"
#include "engine/core/engine.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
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
#include "os/memory/large_frees.h"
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

// A photo as a phone camera makes them: smooth colour with a bit of sensor noise, about
// 5 MB of PNG at 2048 x 2048.
std::string cameraPhoto(int side) {
  engine::Bitmap b;
  b.width = b.height = side;
  b.rgba.resize(static_cast<size_t>(side) * side * 4);
  uint32_t seed = 5;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      uint8_t* p = &b.rgba[(static_cast<size_t>(y) * side + x) * 4];
      const uint8_t g[3] = {static_cast<uint8_t>(x * 255 / side),
                            static_cast<uint8_t>(y * 255 / side),
                            static_cast<uint8_t>(255 - x * 255 / side)};
      for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>((g[c] & 0xfe) | ((seed = seed * 1664525u + 1013904223u) >> 31));
      p[3] = 255;
    }
  return game::slot_picture::encode(test::codec(), b);
}

// The tests' 8192 x 8192 grey PNG: 64 KB that inflate to 64 MB of rows.
std::string greyBomb() {
  std::ifstream in(std::string(PEEKSHOT_SOURCE_ASSETS) + "/../tests/fixtures/images/huge_8192.png",
                   std::ios::binary);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return png.empty() ? std::string() : engine::base64Encode(png);
}

struct MenuScene {
  engine::MainThreadQueue mainThread;
  // Inline (the default) or with threads, as a window run has them.
  std::unique_ptr<engine::WorkerPool> workers;
  engine::MemoryPreferenceStore store;
  os::HeadlessAudioBackend audio;
  engine::DesktopPermissions permissions;
  engine::AssetStore assets{PEEKSHOT_SOURCE_ASSETS, &audio, &test::codec()};
  std::unique_ptr<engine::RenderBackend> backend = os::createSoftwareBackend(640, 960);
  engine::SceneLoader loader{assets};
  engine::ServiceSet services;
  std::unique_ptr<engine::Engine> engine;
  game::CameraScrollPhotoScript* list = nullptr;

  // Twelve slots of `photo`, or of small noisy photos when it is empty.
  explicit MenuScene(const std::string& photo = "", unsigned threads = engine::WorkerPool::kInline)
      : workers(std::make_unique<engine::WorkerPool>(mainThread, threads)) {
    for (int n = 1; n <= 12; ++n)
      store.setString(game::keys::cameraImage(n), photo.empty() ? noisyPhoto(n) : photo);
    store.setInt(game::keys::kCameraImageCount, 12);
    services.mainThread(mainThread)
        .workers(*workers)
        .store(store)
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
  ~MenuScene() {
    engine.reset();
    workers.reset();
  }
};

// Steps the loading list and times only the frames that do (or do not) read a slot.
void frames(benchmark::State& state, bool decoding) {
  MenuScene scene("", engine::WorkerPool::defaultThreads());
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
// What each large load kept per slot, by benchmark, for the summary.
std::map<std::string, double> keptPerSlot;

// The resident memory of this process.
double residentMB() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096.0 / 1e6;
}

// Whole loads of the list, paced as a window paces its frames; the time is the longest
// frame of each load.
void largeSlots(benchmark::State& state, const char* name, const std::string& photo) {
  if (photo.empty()) {
    state.SkipWithError("no picture");
    return;
  }
  MenuScene scene(photo, engine::WorkerPool::defaultThreads());
  if (!scene.backend || !scene.list) {
    state.SkipWithError("no menu scene");
    return;
  }
  using Clock = std::chrono::steady_clock;
  const auto frame =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 30));
  // One load paced at 30 frames a second; its longest frame in seconds.
  auto load = [&] {
    scene.list->LoadPhoto();
    double longest = 0;
    auto deadline = Clock::now();
    while (!scene.list->boolIsLoaded) {
      const auto t0 = Clock::now();
      scene.engine->step();
      longest = std::max(longest, std::chrono::duration<double>(Clock::now() - t0).count());
      deadline += frame;
      std::this_thread::sleep_until(deadline);
    }
    return longest;
  };
  // A first load draws the panel and its texts once; what a slot keeps is counted after it.
  load();
  const double before = residentMB();
  double loadSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    state.SetIterationTime(load());
    loadSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  state.counters["load_s"] = loadSeconds / static_cast<double>(state.iterations());
  // The warm-up's textures were resident already: the growth is what further loads keep.
  state.counters["kept_MB_per_slot"] = keptPerSlot[name] = (residentMB() - before) / 12;
  state.counters["base64_MB"] = static_cast<double>(photo.size()) / 1e6;
}
void BM_LoadTwelveCameraPhotos2048(benchmark::State& s) {
  largeSlots(s, "BM_LoadTwelveCameraPhotos2048", cameraPhoto(2048));
}
void BM_LoadTwelveGreyBombs8192(benchmark::State& s) {
  largeSlots(s, "BM_LoadTwelveGreyBombs8192", greyBomb());
}
BENCHMARK(BM_LoadTwelveCameraPhotos2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_LoadTwelveGreyBombs8192)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_FrameDecodingASlot)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameWithoutDecode)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_SlotDecodeAlone)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  peekshot::os::returnLargeFreesToTheSystem();  // as the game does
  benchmark::Initialize(&argc, argv);
  peekshot::bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Both are reported in milliseconds, their unit.
  double with = reporter.time("BM_FrameDecodingASlot");
  double without = reporter.time("BM_FrameWithoutDecode");
  if (with > 0 && without > 0)
    std::printf(
        "a frame that shows a slot costs %.2f ms more than one that does not (budget 5 ms)\n",
        with - without);
  for (const char* name : {"BM_LoadTwelveCameraPhotos2048", "BM_LoadTwelveGreyBombs8192"})
    if (double longest = reporter.time(name); longest > 0)
      std::printf(
          "%s: longest frame of the load %.1f ms (budget 16 ms), %.2f MB kept per slot "
          "beyond its texture (budget 2 MB)\n",
          name, longest, keptPerSlot[name]);
  return 0;
}
