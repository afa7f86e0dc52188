// The drawing side of a play, in one run:
//  - the photo reveal alone, on Stage1's real picture and mask: one 32 x 32 brush stroke,
//    the recompose of the changed rectangle and its upload, against the same stroke with
//    the whole picture recomposed and uploaded (the ratio is printed);
//  - the frame alone: drawing Stage1 as it stands, without any logic or reveal;
//  - a played frame of the busiest stage, Stage4, logic and drawing, software rendered at
//    640 x 960 (the demo pilot flies it);
//  - start-up: the peekshot binary started headless for one frame, from its process start
//    to the first presented frame (what it writes with --frame-times), and in a window too
//    when there is a display.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/timing_reporter.h"
#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/data/scene_loader.h"
#include "engine/engine_components.h"
#include "engine/input/input.h"
#include "engine/render/drawable.h"
#include "engine/render/render_backend.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/permissions.h"
#include "engine/services/preference_store.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "game/pilot/demo_pilot.h"
#include "game/player/zuv_boy_script.h"
#include "game/prefs/preference_keys.h"
#include "game/shell/main_game_script.h"
#include "os/audio/track_lengths.h"
#include "os/video/sdl_backend.h"
#include "tests/support/test_codec.h"

extern char** environ;

namespace {

using namespace peekshot;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 640, kHeight = 960;

// A play scene on the software backend, with the demo pilot at hand.
struct PlayScene {
  engine::MemoryPreferenceStore store;
  os::HeadlessAudioBackend audio;
  engine::DesktopPermissions permissions;
  engine::AssetStore assets{PEEKSHOT_SOURCE_ASSETS, &audio, &test::codec()};
  std::unique_ptr<engine::RenderBackend> backend = os::createSoftwareBackend(kWidth, kHeight);
  engine::SceneLoader loader{assets};
  engine::ServiceSet services;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<game::DemoPilot> pilot;

  explicit PlayScene(const char* scene) {
    if (!backend) return;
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
    // Enough extra lives that a death never ends a run.
    store.setInt(game::keys::kCoin1Up, 99);
    open(scene);
  }
  void open(const char* scene) {
    engine->scenes().load(scene, engine::LoadMode::Single);
    engine->scenes().process();
    pilot = std::make_unique<game::DemoPilot>(*engine);
  }
  void frame() {
    engine->input().beginFrame();
    pilot->drive();
    engine->step();
  }
  bool playing(const char* scene) {
    engine::Scene* active = engine->scenes().active();
    auto* game = engine->findComponent<game::MainGameScript>();
    return active && active->name() == scene && game && !game->STOP;
  }
};

// The reveal alone: the stroke into the mask, the recompose it causes and the upload of
// the recomposed pixels (a one-pixel draw of the composition makes the backend upload
// what is pending and little else). The frame around it is not timed.
void reveal(benchmark::State& state, bool wholePicture) {
  PlayScene scene("Stage1");
  if (!scene.engine) {
    state.SkipWithError("no software backend");
    return;
  }
  for (int i = 0; i < 5; ++i) scene.engine->step();  // the picture loads
  auto* boy = scene.engine->findComponent<game::ZUVBoyScript>();
  engine::Object* content = scene.engine->find("BG_CONTENT");
  engine::Object* maskObject = scene.engine->find("BG_MASK");
  if (!boy || !content || !maskObject || !boy->textureBGPixels) {
    state.SkipWithError("no play scene");
    return;
  }
  // Freeze the actors, and keep a finished picture from opening the next stage.
  scene.engine->findComponent<game::MainGameScript>()->STOP = true;
  auto* picture = content->get<engine::SpriteRenderer>();
  auto* mask = maskObject->get<engine::SpriteMask>();
  engine::MaskedSpriteCache cache;
  // Only its world-to-pixel mapping is used, so any texture stands in for the white one.
  engine::RenderContext ctx(*scene.engine, *scene.backend, *picture->sprite->texture);
  engine::ScreenPlacement screen{ctx.worldToPixels(), kWidth, kHeight};
  auto composeAndUpload = [&] {
    engine::Texture* t = cache.compose(picture->sprite, picture->drawMatrix(), *mask,
                                       maskObject->worldMatrix(), true, &screen);
    if (!t) return false;
    engine::QuadDraw q{t, {0, 0, 1, 1}, {0, 0}, {1, 0}, {0, 1}};
    scene.backend->draw(q);
    return true;
  };
  scene.backend->beginFrame({0, 0, 0, 1});
  if (!composeAndUpload()) {
    state.SkipWithError("the picture does not compose");
    return;
  }
  // Each stroke opens a fresh 32 x 32 cell of the mask (40 units of the 640-unit picture);
  // once all are open the mask is closed again, untimed.
  constexpr int kCells = 640 / 40;
  uint64_t composed = 0;
  int i = 0;
  for (auto _ : state) {
    int cell = i % (kCells * kCells);
    if (cell == 0 && i > 0) {
      std::fill(boy->COLOR_BG_PIXELs.begin(), boy->COLOR_BG_PIXELs.end(), engine::Color{});
      boy->textureBGPixels->fill({0, 0, 0, 0});
      boy->textureBGPixels->apply();
      boy->intTarget = 0;
      composeAndUpload();
    }
    float x = -320.f + 40.f * static_cast<float>(cell % kCells);
    float y = -320.f + 40.f * static_cast<float>(cell / kCells);
    uint64_t before = cache.composedPixels;
    auto t0 = Clock::now();
    boy->PointMask({x, y});
    if (wholePicture) {
      boy->textureBGPixels->touchRaw(
          {0, 0, boy->textureBGPixels->width(), boy->textureBGPixels->height()});
      boy->textureBGPixels->apply();
    }
    composeAndUpload();
    auto t1 = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    composed += cache.composedPixels - before;
    ++i;
  }
  state.counters["composed_px"] =
      static_cast<double>(composed) / std::max<int64_t>(1, state.iterations());
}

void BM_RevealChangedRectangle(benchmark::State& state) {
  reveal(state, false);
}
void BM_RevealWholePicture(benchmark::State& state) {
  reveal(state, true);
}
BENCHMARK(BM_RevealChangedRectangle)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RevealWholePicture)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The frame alone: Stage1 drawn as it stands (picture half open), no logic.
void BM_FrameDrawOnly(benchmark::State& state) {
  PlayScene scene("Stage1");
  if (!scene.engine) {
    state.SkipWithError("no software backend");
    return;
  }
  for (int i = 0; i < 300; ++i) scene.frame();  // fly in, reveal a part
  engine::Renderer& renderer = *scene.engine->renderer();
  for (auto _ : state) {
    renderer.render();
    renderer.present();
  }
}
BENCHMARK(BM_FrameDrawOnly)->Unit(benchmark::kMicrosecond);

// The two translucent HUD bands of the play scenes (640 x 160 each), drawn the old way (a
// stretched, tinted white texel through the copy path) and through the backend's fill.
void hudBands(benchmark::State& state, bool fill) {
  std::unique_ptr<engine::RenderBackend> backend = os::createSoftwareBackend(kWidth, kHeight);
  if (!backend) {
    state.SkipWithError("no software backend");
    return;
  }
  engine::ServiceSet services;
  engine::StandardEngine engine(services, 1, backend.get());
  engine.setScreen({kWidth, kHeight});
  engine::Texture white(1, 1);
  white.fill(engine::Color::white());
  white.apply();
  white.setFilter(engine::FilterMode::Point);
  engine::RenderContext ctx(engine, *backend, white);
  const engine::Color band{0.06f, 0.05f, 0.18f, 0.55f};
  float k = 1 / engine.pixelsPerUnit();
  engine::Affine2 world{k, 0, 0, k, 0, 0};
  const engine::Rect top{-320, 320, 640, 160}, bottom{-320, -480, 640, 160};
  backend->beginFrame({0.3f, 0.5f, 0.7f, 1});
  for (auto _ : state) {
    for (const engine::Rect& r : {top, bottom}) {
      if (fill)
        ctx.fillRect(r, world, band);
      else
        ctx.drawRegion(white, {0, 0, 1, 1}, r, world, band);
    }
    backend->present();
  }
}
void BM_HudBandsStretchedTexel(benchmark::State& state) {
  hudBands(state, false);
}
void BM_HudBandsFill(benchmark::State& state) {
  hudBands(state, true);
}
BENCHMARK(BM_HudBandsStretchedTexel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HudBandsFill)->Unit(benchmark::kMicrosecond);

// Stage1's hidden picture, wholly open: composed at its 512 x 512 and drawn scaled to
// 640 x 640 with blending (the old way), against composed at 640 x 640 and drawn 1:1.
void hiddenPicture(benchmark::State& state, bool onScreen) {
  PlayScene scene("Stage1");
  if (!scene.engine) {
    state.SkipWithError("no software backend");
    return;
  }
  for (int i = 0; i < 5; ++i) scene.engine->step();
  auto* boy = scene.engine->findComponent<game::ZUVBoyScript>();
  engine::Object* content = scene.engine->find("BG_CONTENT");
  engine::Object* maskObject = scene.engine->find("BG_MASK");
  if (!boy || !content || !maskObject || !boy->textureBGPixels) {
    state.SkipWithError("no play scene");
    return;
  }
  boy->textureBGPixels->fill(engine::Color::white());
  boy->textureBGPixels->apply();
  auto* picture = content->get<engine::SpriteRenderer>();
  auto* mask = maskObject->get<engine::SpriteMask>();
  engine::RenderContext ctx(*scene.engine, *scene.backend, *picture->sprite->texture);
  engine::ScreenPlacement screen{ctx.worldToPixels(), kWidth, kHeight};
  engine::MaskedSpriteCache cache;
  engine::Texture* t = cache.compose(picture->sprite, picture->drawMatrix(), *mask,
                                     maskObject->worldMatrix(), true, onScreen ? &screen : nullptr);
  if (!t) {
    state.SkipWithError("the picture does not compose");
    return;
  }
  scene.backend->beginFrame({0, 0, 0, 1});
  for (auto _ : state) {
    if (onScreen)
      cache.drawOnScreen(*scene.backend, engine::Color::white());
    else
      ctx.drawRegion(*t, {0, 0, t->width(), t->height()}, engine::spriteLocalRect(*picture->sprite),
                     picture->drawMatrix(), engine::Color::white());
    scene.backend->present();
  }
}
void BM_HiddenPictureScaledBlended(benchmark::State& state) {
  hiddenPicture(state, false);
}
void BM_HiddenPictureOneToOne(benchmark::State& state) {
  hiddenPicture(state, true);
}
BENCHMARK(BM_HiddenPictureScaledBlended)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HiddenPictureOneToOne)->Unit(benchmark::kMicrosecond);

// A played frame of Stage4, logic and drawing; a completed picture re-opens it, untimed.
void BM_Stage4PlayedFrame(benchmark::State& state) {
  PlayScene scene("Stage4");
  if (!scene.engine) {
    state.SkipWithError("no software backend");
    return;
  }
  for (int i = 0; i < 300; ++i) scene.frame();
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = Clock::now();
    scene.frame();
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    if (!scene.playing("Stage4")) {
      state.PauseTiming();
      scene.open("Stage4");
      for (int i = 0; i < 300; ++i) scene.frame();
      state.ResumeTiming();
    }
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["p50_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["worst_ms"] = ms.back();
  }
}
BENCHMARK(BM_Stage4PlayedFrame)->Iterations(3000)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Runs the game binary for one frame and returns the first line of its --frame-times (ms
// from its process start to its first presented frame), or a negative number.
double firstFrameMs(bool headless, double* wallMs) {
  char dir[] = "/tmp/peekshot-bench-XXXXXX";
  if (!mkdtemp(dir)) return -1;
  std::string times = std::string(dir) + "/times.txt";
  std::vector<std::string> args = {PEEKSHOT_BINARY, "--frames",   "1", "--frame-times",
                                   times,           "--data-dir", dir};
  if (headless) args.insert(args.begin() + 1, "--headless");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  auto t0 = Clock::now();
  pid_t pid = 0;
  int status = 0;
  bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
             waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  *wallMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  posix_spawn_file_actions_destroy(&actions);
  double first = -1;
  if (ran) {
    std::ifstream in(times);
    if (!(in >> first)) first = -1;
  }
  std::remove(times.c_str());
  std::remove((std::string(dir) + "/prefs.sqlite3").c_str());
  std::remove((std::string(dir) + "/prefs.sqlite3-wal").c_str());
  std::remove((std::string(dir) + "/prefs.sqlite3-shm").c_str());
  rmdir(dir);
  return first;
}

void startUp(benchmark::State& state, bool headless) {
  if (!headless && !std::getenv("DISPLAY")) {
    state.SkipWithError("no display (run under xvfb-run for the window figure)");
    return;
  }
  double sum = 0, wall = 0;
  int n = 0;
  for (auto _ : state) {
    double w = 0;
    double ms = firstFrameMs(headless, &w);
    if (ms < 0) {
      state.SkipWithError("the game did not run");
      return;
    }
    state.SetIterationTime(ms / 1000.0);
    sum += ms;
    wall += w;
    ++n;
  }
  state.counters["first_frame_ms"] = sum / std::max(1, n);
  state.counters["spawn_to_exit_ms"] = wall / std::max(1, n);
}
void BM_StartUpHeadless(benchmark::State& state) {
  startUp(state, true);
}
void BM_StartUpWindow(benchmark::State& state) {
  startUp(state, false);
}
BENCHMARK(BM_StartUpHeadless)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpWindow)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  peekshot::bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto us = [&](const char* name) { return reporter.time(name); };
  std::printf("\n");
  if (double a = us("BM_RevealChangedRectangle"), b = us("BM_RevealWholePicture"); a > 0 && b > 0)
    std::printf("reveal alone: %.1f us a stroke; whole-picture reveal %.1f us: %.0fx\n", a, b,
                b / a);
  if (double a = us("BM_HudBandsStretchedTexel"), b = us("BM_HudBandsFill"); a > 0 && b > 0)
    std::printf("HUD bands: %.0f us as a stretched texel, %.0f us filled\n", a, b);
  if (double a = us("BM_HiddenPictureScaledBlended"), b = us("BM_HiddenPictureOneToOne");
      a > 0 && b > 0)
    std::printf("hidden picture: %.0f us scaled and blended, %.0f us 1:1\n", a, b);
  if (double f = us("BM_FrameDrawOnly"); f > 0)
    std::printf("Stage1 frame, drawing alone:      %.0f us\n", f);
  if (double f = us("BM_Stage4PlayedFrame"); f > 0)
    std::printf("Stage4 played frame, rendered:    %.0f us (%.1f %% of 33.3 ms)\n", f, f / 333.33);
  if (double s = us("BM_StartUpHeadless"); s > 0)
    std::printf("start-up to first frame, headless: %.0f ms\n", s);
  if (double s = us("BM_StartUpWindow"); s > 0)
    std::printf("start-up to first frame, window:   %.0f ms\n", s);
  benchmark::Shutdown();
  return 0;
}
