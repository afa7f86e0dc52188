// The photo-reveal mask on a real play scene: one 32 x 32 brush stroke (PointMask) and
// the frame that shows it, with the software renderer. The baseline does what a naive
// mask does: upload (and recompose) the whole 512 x 512 mask after every stroke. Prints how
// many times more the baseline costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "bench/timing_reporter.h"
#include "game/game_components.h"
#include "platform/audio/simulated_audio_backend.h"
#include "platform/core/engine.h"
#include "platform/data/asset_store.h"
#include "platform/data/scene_loader.h"
#include "platform/render/sdl_backend.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/runtime/platform_components.h"
#include "platform/runtime/standard_engine.h"
#include "platform/services/permissions.h"
#include "platform/services/service_set.h"
#include "platform/store/preference_store.h"
#include "player/zuv_boy_script.h"
#include "shell/main_game_script.h"

namespace {

using namespace peekshot;

struct PlayScene {
  platform::MemoryPreferenceStore store;
  platform::SimulatedAudioBackend audio;
  platform::DesktopPermissions permissions;
  platform::AssetStore assets{PEEKSHOT_SOURCE_ASSETS, &audio};
  std::unique_ptr<platform::RenderBackend> backend = platform::createSoftwareBackend(640, 960);
  platform::SceneLoader loader{assets};
  platform::ServiceSet services;
  std::unique_ptr<platform::Engine> engine;
  game::ZUVBoyScript* boy = nullptr;

  PlayScene() {
    services.store(store).audio(audio).permissions(permissions).assets(assets);
    engine = std::make_unique<platform::StandardEngine>(services, 1, backend.get());
    engine->log().setEcho(false);
    platform::registerPlatformComponents(engine->registry());
    game::registerGameComponents(engine->registry());
    engine->scenes().setSource(&loader);
    engine->scenes().load("Stage1", platform::LoadMode::Single);
    engine->scenes().process();
    for (int i = 0; i < 5; ++i) engine->step();  // the picture loads
    boy = engine->findComponent<game::ZUVBoyScript>();
    // Freeze the actors: only the reveal and the drawing are measured.
    engine->findComponent<game::MainGameScript>()->STOP = true;
  }
};

void strokes(benchmark::State& state, bool wholeUpload) {
  PlayScene scene;
  if (!scene.backend || !scene.boy) {
    state.SkipWithError("no play scene");
    return;
  }
  int i = 0;
  // What reaches the screen is the picture composed through the mask: count the pixels
  // composed (and uploaded) for it.
  auto* picture = scene.engine->find("BG_CONTENT")->get<platform::SpriteRenderer>();
  auto composed = [picture] {
    return picture->maskCache() ? picture->maskCache()->composedPixels : 0;
  };
  uint64_t before = composed();
  for (auto _ : state) {
    // Walk the brush along rows so that every stroke opens fresh pixels.
    float x = -320.f + static_cast<float>((i * 4) % 640);
    float y = -320.f + static_cast<float>(((i * 4) / 640 * 32) % 640);
    scene.boy->PointMask({x, y});
    if (wholeUpload) {
      scene.boy->textureBGPixels->touchRaw({0, 0, 512, 512});
      scene.boy->textureBGPixels->apply();
    }
    scene.engine->step();
    ++i;
  }
  state.counters["composed_px_per_frame"] =
      static_cast<double>(composed() - before) / std::max<int64_t>(1, state.iterations());
}

void BM_PointMaskChangedRectangle(benchmark::State& s) {
  strokes(s, false);
}
void BM_PointMaskWholeTextureUpload(benchmark::State& s) {
  strokes(s, true);
}
BENCHMARK(BM_PointMaskChangedRectangle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointMaskWholeTextureUpload)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  peekshot::bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (double r = reporter.ratio("BM_PointMaskWholeTextureUpload", "BM_PointMaskChangedRectangle"))
    std::printf("whole-texture upload per stroke costs %.2fx the changed-rectangle path\n", r);
  return 0;
}
