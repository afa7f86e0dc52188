// The web image view while each hostile download runs: the longest frame (the whole
// engine step of the Menu scene, drawn off screen at 640 x 960, the client pumped in it)
// and the memory the download costs on top of an idle view, against an idle frame.
// Goals: no frame over 50 ms; at most 32 MB extra for the largest good picture.
//
// Real time, one run per case, on a server on 127.0.0.1 (tests/support/hostile_cases.cpp)
// with the short client limits of the tests. Each case runs twice: drawn (the software
// renderer's frame is most of the cost, so the download's share shows against the idle
// row) and without drawing (the frame's logic, the pump and the hand-over alone). Memory
// is the peak resident size (reset through /proc/self/clear_refs, after the heap has been
// trimmed, before each case) less the resident size before it.

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/scene_loader.h"
#include "engine/engine_components.h"
#include "engine/render/render_backend.h"
#include "engine/standard_engine.h"
#include "game/game_components.h"
#include "game/photo/menu_script.h"
#include "game/photo/www_view_script.h"
#include "os/http/curl_http_client.h"
#include "os/video/sdl_backend.h"
#include "support/hostile_cases.h"
#include "support/loopback_server.h"
#include "support/test_services.h"

namespace {

using namespace peekshot;
using Clock = std::chrono::steady_clock;

// Kilobytes of a /proc/self/status line ("VmRSS:", "VmHWM:").
long statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::string(key).size());
  return 0;
}

// The resident size from which a case's extra memory counts.
long baseline() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return statusKb("VmRSS:");
}

// The Menu scene with the web view shown, on the real client.
struct WebScene {
  explicit WebScene(bool draw)
      : backend(draw ? os::createSoftwareBackend(640, 960) : nullptr),
        engine(services, 1, backend.get()),
        loader(services.assets) {
    services.http.target = &http;
    engine::registerEngineComponents(engine.registry());
    game::registerGameComponents(engine.registry());
    engine.scenes().setSource(&loader);
    engine.log().setEcho(false);
    engine.addFrameHook([this] {
      services.deliver();
      http.pump();
    });
    engine.scenes().load("Menu", engine::LoadMode::Single);
    engine.scenes().process();
    for (int i = 0; i < 8; ++i) engine.step();
    engine.findComponent<game::MenuScript>()->OnMenuButtonWWWPressed();
    engine.step();
    for (auto& o : engine.objects())
      if (auto* v = o->get<game::WWWViewScript>()) view = v;
  }
  // One frame, paced like the game's (30 per second); its own length in seconds.
  double frame() {
    auto begin = Clock::now();
    engine.step();
    double took = std::chrono::duration<double>(Clock::now() - begin).count();
    std::this_thread::sleep_for(std::chrono::duration<double>(std::max(0.0, 1 / 30.0 - took)));
    return took;
  }

  test::LoopbackServer server;
  // Downloads are decoded on worker threads, as in a window run.
  test::TestServices services{PEEKSHOT_SOURCE_ASSETS, engine::WorkerPool::defaultThreads()};
  os::CurlHttpClient http{services.mainThread, test::hostileLimits()};
  std::unique_ptr<engine::RenderBackend> backend;
  engine::StandardEngine engine;
  engine::SceneLoader loader;
  game::WWWViewScript* view = nullptr;
};

struct Row {
  std::string name;
  double longestMs = 0;
  double longestLogicMs = 0;
  double extraMb = 0;
  int frames = 0;
  std::string line;
};
std::vector<Row> g_rows;

// One measured run: the longest frame, the frames and the extra memory while `busy` holds.
struct Run {
  double longestMs = 0;
  double extraMb = 0;
  int frames = 0;
  std::string line;
};

Run measure(bool draw, const std::string& caseName) {
  WebScene scene(draw);
  std::string url;
  if (!caseName.empty()) url = test::serveHostileCase(scene.server, caseName);
  for (int i = 0; i < 10; ++i) scene.frame();  // caches warm
  Run run;
  long before = baseline();
  if (caseName.empty()) {
    for (; run.frames < 60; ++run.frames)
      run.longestMs = std::max(run.longestMs, scene.frame() * 1000);
  } else {
    scene.view->MESSAGE_INPUT_FIELD->text = url;
    scene.view->OnMessageInputTextEndEdit();
    auto end = Clock::now() + std::chrono::seconds(15);
    while (scene.view->DEBUG_TEXT->text.empty() && Clock::now() < end) {
      run.longestMs = std::max(run.longestMs, scene.frame() * 1000);
      ++run.frames;
    }
    // A few frames more: the picture is shown and its first upload drawn.
    for (int i = 0; i < 5; ++i) run.longestMs = std::max(run.longestMs, scene.frame() * 1000);
  }
  run.extraMb = (statusKb("VmHWM:") - before) / 1024.0;
  run.line = scene.view->DEBUG_TEXT->text;
  if (!run.line.empty()) run.line.pop_back();
  return run;
}

void record(benchmark::State& state, const std::string& name, const std::string& caseName,
            const std::string& expected) {
  Row row;
  row.name = name;
  for (auto _ : state) {
    Run drawn = measure(true, caseName);
    Run logic = measure(false, caseName);
    row.longestMs = drawn.longestMs;
    row.longestLogicMs = logic.longestMs;
    row.extraMb = std::max(drawn.extraMb, logic.extraMb);
    row.frames = drawn.frames;
    row.line = drawn.line;
    if (drawn.line != expected || logic.line != expected)
      state.SkipWithError(("unexpected line: " + drawn.line + " / " + logic.line).c_str());
  }
  state.counters["longest_frame_ms"] = row.longestMs;
  state.counters["longest_logic_frame_ms"] = row.longestLogicMs;
  state.counters["extra_MB"] = row.extraMb;
  g_rows.push_back(row);
}

void BM_IdleFrame(benchmark::State& state) {
  record(state, "idle view", "", "");
}
BENCHMARK(BM_IdleFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HostileCase(benchmark::State& state) {
  const test::HostileCase c = test::hostileCases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  record(state, c.name, c.name, c.line);
}
BENCHMARK(BM_HostileCase)
    ->DenseRange(0, static_cast<int>(test::hostileCases().size()) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// One row a case, in the order they ran: under --benchmark_repetitions each figure is the
// median of the case's repetitions.
std::vector<Row> medianRows() {
  std::vector<Row> out;
  for (const Row& r : g_rows) {
    if (std::any_of(out.begin(), out.end(), [&](const Row& o) { return o.name == r.name; }))
      continue;
    std::vector<const Row*> reps;
    for (const Row& o : g_rows)
      if (o.name == r.name) reps.push_back(&o);
    auto median = [&](auto field) {
      std::vector<double> v;
      for (const Row* o : reps) v.push_back(static_cast<double>(o->*field));
      std::sort(v.begin(), v.end());
      return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    Row m = r;
    m.longestMs = median(&Row::longestMs);
    m.longestLogicMs = median(&Row::longestLogicMs);
    m.extraMb = median(&Row::extraMb);
    m.frames = static_cast<int>(median(&Row::frames));
    out.push_back(m);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  // Before any thread runs: loopback requests never go through a proxy.
  setenv("no_proxy", "127.0.0.1,localhost", 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf(
      "\n| case | frames | longest frame, drawn (ms) | longest frame, logic only (ms) | "
      "extra memory (MB) | line |\n|---|---|---|---|---|---|\n");
  for (const Row& r : medianRows())
    std::printf("| %s | %d | %.1f | %.2f | %.1f | %s |\n", r.name.c_str(), r.frames, r.longestMs,
                r.longestLogicMs, r.extraMb, r.line.c_str());
  benchmark::Shutdown();
  return 0;
}
