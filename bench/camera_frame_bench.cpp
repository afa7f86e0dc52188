// The main thread's cost of one frame of a live 1280 x 720 camera at 30 frames per
// second on the software renderer: the handoff of the newest frame into the texture,
// its upload and the drawing of the preview turned by the main camera's default 270
// degrees (and by the front camera's mirror turn), against the frame budget of 33.3 ms.
// The frames come from a real GStreamer test camera; the wait for each one is not timed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "bench/timing_reporter.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/worker_pool.h"
#include "engine/engine_components.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "os/camera/test_camera_service.h"
#include "os/video/sdl_backend.h"

namespace {

using namespace peekshot::engine;
using namespace peekshot::os;

constexpr double kBudgetMs = 1000.0 / 30;

void cameraFrame(benchmark::State& state, Vec3 angles, int screenW, int screenH) {
  std::string error;
  std::unique_ptr<RenderBackend> backend = createSoftwareBackend(screenW, screenH, &error);
  if (!backend) {
    state.SkipWithError(error.c_str());
    return;
  }
  MainThreadQueue queue;
  WorkerPool workers{queue, 2};
  TestCameraService cameras(queue, workers, *parseTestCameras("Desk:back@1280x720", nullptr));
  ServiceSet set;
  set.mainThread(queue).camera(cameras);
  StandardEngine engine(set.services(), 1, backend.get());
  engine.setScreen({screenW, screenH});
  registerEngineComponents(engine.registry());
  Object& canvas = engine.createObject("CANVAS");
  canvas.add<Canvas>();
  canvas.add<RectTransform>();
  engine.initialise(canvas);
  // The preview as the camera view sets it up: a 640-unit square in the middle band,
  // turned, stretched to the picture's 16:9.
  Object& preview = engine.createObject("WEBCAM_IMAGE");
  preview.setParent(&canvas, false);
  preview.add<RectTransform>().size = {640, 640};
  auto& image = preview.add<RawImage>();
  engine.initialise(preview);
  std::unique_ptr<CameraTexture> camera = cameras.open("Desk", screenW, screenH);
  image.texture = image.materialTexture = camera->texture();
  preview.setLocalEuler(angles);
  preview.setLocalScale({1280.f / 720, 1, 1});
  camera->play();

  auto waitForFrame = [&] {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (queue.pending() == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    return queue.pending() > 0;
  };
  if (!waitForFrame()) {
    state.SkipWithError("the test camera gives no frames");
    return;
  }
  engine.step();
  for (auto _ : state) {
    state.PauseTiming();
    bool ok = waitForFrame();
    state.ResumeTiming();
    if (!ok) {
      state.SkipWithError("the test camera stopped");
      break;
    }
    engine.step();  // the handoff, then drawing the turned preview
  }
  if (camera->width() != 1280) state.SkipWithError("no 1280 x 720 picture arrived");
}

void BM_MainCamera270_640x960(benchmark::State& s) {
  cameraFrame(s, {0, 0, 270}, 640, 960);
}
void BM_FrontCameraMirror_640x960(benchmark::State& s) {
  cameraFrame(s, {0, 180, 90}, 640, 960);
}
void BM_MainCamera270_1080x1920(benchmark::State& s) {
  cameraFrame(s, {0, 0, 270}, 1080, 1920);
}
void BM_MainCamera45_640x960(benchmark::State& s) {
  cameraFrame(s, {0, 0, 315}, 640, 960);
}
BENCHMARK(BM_MainCamera270_640x960)->Unit(benchmark::kMillisecond)->Iterations(90);
BENCHMARK(BM_FrontCameraMirror_640x960)->Unit(benchmark::kMillisecond)->Iterations(90);
BENCHMARK(BM_MainCamera270_1080x1920)->Unit(benchmark::kMillisecond)->Iterations(90);
BENCHMARK(BM_MainCamera45_640x960)->Unit(benchmark::kMillisecond)->Iterations(90);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  peekshot::bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* name : {"BM_MainCamera270_640x960", "BM_FrontCameraMirror_640x960",
                           "BM_MainCamera270_1080x1920", "BM_MainCamera45_640x960"})
    if (double ms = reporter.time(name))  // in the benchmarks' unit, milliseconds
      std::printf("%s: %.2f ms of the %.1f ms frame budget (%.1f %%; goal 2 ms)\n", name, ms,
                  kBudgetMs, ms / kBudgetMs * 100);
  benchmark::Shutdown();
  return 0;
}
