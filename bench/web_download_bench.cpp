// The web image view while each hostile download runs: the longest frame (the whole
// engine step of the Menu scene, drawn off screen at 640 x 960, the client pumped in it)
// and the memory the download costs on top of an idle view, against an idle frame.
// Goals: no frame over 50 ms; at most 32 MB extra for the largest good picture.
//
// Real time, one run per case, on a server on 127.0.0.1 (tests/support/hostile_cases.cpp)
// with the short client limits of the tests. Memory is the peak resident size (reset
// through /proc/self/clear_refs before each case) less the resident size before it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/game_components.h"
#include "photo/menu_script.h"
#include "photo/www_view_script.h"
#include "platform/data/scene_loader.h"
#include "platform/net/curl_http_client.h"
#include "platform/render/render_backend.h"
#include "platform/render/sdl_backend.h"
#include "platform/runtime/platform_components.h"
#include "platform/runtime/standard_engine.h"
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

void resetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The Menu scene with the web view shown, on the real client.
struct WebScene {
  WebScene()
      : backend(platform::createSoftwareBackend(640, 960)),
        engine(services, 1, backend.get()),
        loader(services.assets) {
    setenv("no_proxy", "127.0.0.1,localhost", 1);
    services.http.target = &http;
    platform::registerPlatformComponents(engine.registry());
    game::registerGameComponents(engine.registry());
    engine.scenes().setSource(&loader);
    engine.log().setEcho(false);
    engine.addFrameHook([this] {
      services.deliver();
      http.pump();
    });
    engine.scenes().load("Menu", platform::LoadMode::Single);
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
  test::TestServices services;
  platform::CurlHttpClient http{services.mainThread, test::hostileLimits()};
  std::unique_ptr<platform::RenderBackend> backend;
  platform::StandardEngine engine;
  platform::SceneLoader loader;
  game::WWWViewScript* view = nullptr;
};

struct Row {
  std::string name;
  double longestMs = 0;
  double extraMb = 0;
  int frames = 0;
  std::string line;
};
std::vector<Row> g_rows;

void BM_IdleFrame(benchmark::State& state) {
  WebScene scene;
  Row row{"idle view", 0, 0, 0, ""};
  for (auto _ : state) {
    long before = statusKb("VmRSS:");
    resetPeak();
    for (int i = 0; i < 60; ++i) row.longestMs = std::max(row.longestMs, scene.frame() * 1000);
    row.frames = 60;
    row.extraMb = (statusKb("VmHWM:") - before) / 1024.0;
  }
  state.counters["longest_frame_ms"] = row.longestMs;
  state.counters["extra_MB"] = row.extraMb;
  g_rows.push_back(row);
}
BENCHMARK(BM_IdleFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_HostileCase(benchmark::State& state) {
  const test::HostileCase c = test::hostileCases()[static_cast<size_t>(state.range(0))];
  state.SetLabel(c.name);
  WebScene scene;
  const std::string url = test::serveHostileCase(scene.server, c.name);
  for (int i = 0; i < 10; ++i) scene.frame();  // caches warm, as for the idle frame
  Row row{c.name, 0, 0, 0, ""};
  for (auto _ : state) {
    long before = statusKb("VmRSS:");
    resetPeak();
    scene.view->MESSAGE_INPUT_FIELD->text = url;
    scene.view->OnMessageInputTextEndEdit();
    auto end = Clock::now() + std::chrono::seconds(15);
    while (scene.view->DEBUG_TEXT->text.empty() && Clock::now() < end) {
      row.longestMs = std::max(row.longestMs, scene.frame() * 1000);
      ++row.frames;
    }
    // A few frames more: the picture is shown and its first upload drawn.
    for (int i = 0; i < 5; ++i) row.longestMs = std::max(row.longestMs, scene.frame() * 1000);
    row.extraMb = (statusKb("VmHWM:") - before) / 1024.0;
    row.line = scene.view->DEBUG_TEXT->text;
    if (!row.line.empty()) row.line.pop_back();
  }
  if (row.line != c.line) state.SkipWithError(("unexpected line: " + row.line).c_str());
  state.counters["longest_frame_ms"] = row.longestMs;
  state.counters["extra_MB"] = row.extraMb;
  g_rows.push_back(row);
}
BENCHMARK(BM_HostileCase)
    ->DenseRange(0, static_cast<int>(test::hostileCases().size()) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf(
      "\n| case | frames | longest frame (ms) | extra memory (MB) | line "
      "|\n|---|---|---|---|---|\n");
  for (const Row& r : g_rows)
    std::printf("| %s | %d | %.1f | %.1f | %s |\n", r.name.c_str(), r.frames, r.longestMs,
                r.extraMb, r.line.c_str());
  benchmark::Shutdown();
  return 0;
}
