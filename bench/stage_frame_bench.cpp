// One frame of the busiest play scene, Stage4 (wave table 3, step 6, sweeping obstacles),
// played by the demo pilot, headless: the game's logic and contacts alone, then with the
// software renderer at 640 x 960. Each benchmark plays one long run (fly-in done and waves
// coming before the clock starts) and times every frame of it; the run stays on Stage4
// (a completed picture re-opens it, untimed). Prints frames per second and the share of
// the 33.3 ms frame budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing_reporter.h"
#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/data/scene_loader.h"
#include "engine/engine_components.h"
#include "engine/input/input.h"
#include "engine/render/render_backend.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "game/pilot/demo_pilot.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "os/audio/track_lengths.h"
#include "os/video/sdl_backend.h"
#include "tests/support/test_codec.h"

namespace {

using namespace peekshot;

constexpr const char* kScene = "Stage4";
constexpr int kWarmUpFrames = 300;     // the fly-in is over and the first waves are in
constexpr int kMeasuredFrames = 3000;  // about four cycles of ten waves and five obstacles
constexpr double kFrameBudgetSeconds = 1.0 / 30.0;

class PlayedStage {
 public:
  explicit PlayedStage(bool render) {
    if (render) m_backend = os::createSoftwareBackend(640, 960, &error);
    if (render && !m_backend) return;
    m_services.store(m_store)
        .audio(m_audio)
        .permissions(m_permissions)
        .assets(m_assets)
        .image(peekshot::test::codec())
        .text(peekshot::test::text());
    m_engine = std::make_unique<engine::StandardEngine>(m_services, 1, m_backend.get());
    m_engine->log().setEcho(false);
    engine::registerEngineComponents(m_engine->registry());
    game::registerGameComponents(m_engine->registry());
    m_engine->scenes().setSource(&m_loader);
    // Enough extra lives that a death never ends the run.
    m_store.setInt(game::keys::kCoin1Up, 99);
    reopen();
  }

  bool ready() const { return m_engine != nullptr; }
  engine::Engine& engine() { return *m_engine; }

  void frame() {
    m_engine->input().beginFrame();
    m_pilot->drive();
    m_engine->step();
  }

  // Whether the stage still plays: a completed picture (or a game over) stops it and,
  // 50 frames later, opens another scene.
  bool playing() {
    engine::Scene* active = m_engine->scenes().active();
    auto* game = m_engine->findComponent<game::MainGameScript>();
    return active && active->name() == kScene && game && !game->STOP;
  }

  void reopen() {
    m_engine->scenes().load(kScene, engine::LoadMode::Single);
    m_engine->scenes().process();
    m_pilot = std::make_unique<game::DemoPilot>(*m_engine);
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
  }

  std::string error;

 private:
  engine::MemoryPreferenceStore m_store;
  os::HeadlessAudioBackend m_audio;
  engine::DesktopPermissions m_permissions;
  engine::AssetStore m_assets{PEEKSHOT_SOURCE_ASSETS, &m_audio, &peekshot::test::codec()};
  engine::SceneLoader m_loader{m_assets};
  engine::ServiceSet m_services;
  std::unique_ptr<engine::RenderBackend> m_backend;
  std::unique_ptr<engine::Engine> m_engine;
  std::unique_ptr<game::DemoPilot> m_pilot;
};

void playStage(benchmark::State& state, bool render) {
  PlayedStage stage(render);
  if (!stage.ready()) {
    state.SkipWithError(("no software backend: " + stage.error).c_str());
    return;
  }
  if (!stage.playing()) {
    state.SkipWithError("the stage did not open");
    return;
  }
  std::vector<double> frameMs;
  frameMs.reserve(kMeasuredFrames);
  double objects = 0;
  int reopened = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    stage.frame();
    auto t1 = std::chrono::steady_clock::now();
    frameMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    objects += static_cast<double>(stage.engine().objects().size());
    if (!stage.playing()) {
      state.PauseTiming();
      stage.reopen();
      ++reopened;
      state.ResumeTiming();
    }
  }
  std::sort(frameMs.begin(), frameMs.end());
  auto at = [&](double q) {
    return frameMs[std::min(frameMs.size() - 1, static_cast<size_t>(q * frameMs.size()))];
  };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["worst_ms"] = frameMs.back();
  state.counters["objects"] = objects / static_cast<double>(frameMs.size());
  state.counters["reopened"] = reopened;
}

void BM_Stage4FrameLogicOnly(benchmark::State& state) {
  playStage(state, false);
}
void BM_Stage4FrameSoftwareRendered(benchmark::State& state) {
  playStage(state, true);
}
BENCHMARK(BM_Stage4FrameLogicOnly)
    ->Iterations(kMeasuredFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Stage4FrameSoftwareRendered)
    ->Iterations(kMeasuredFrames)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Frames per second and the share of the frame budget, from the median repetition's mean
// frame (the benchmarks time in microseconds).
class BudgetReporter : public peekshot::bench::TimingReporter {
 public:
  void Finalize() override {
    TimingReporter::Finalize();
    for (const auto& [name, us] : times()) {
      double seconds = us / 1e6;
      std::printf("%-40s %9.0f frames/s  %6.2f %% of the 33.3 ms frame budget\n", name.c_str(),
                  1.0 / seconds, 100.0 * seconds / kFrameBudgetSeconds);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
