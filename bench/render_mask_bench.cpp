// The cost of bringing a large texture's GPU copy up to date after a small change: a
// changed-rectangle upload (as a mask that is uncovered a little each frame does) against
// a whole-texture upload, each timed alone (the draw that triggers it copies one pixel),
// and apart from them the draw of the whole texture with nothing to upload. Prints how many
// times slower the whole upload is, and the draw.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/timing_reporter.h"
#include "os/video/sdl_backend.h"

namespace {

using peekshot::engine::QuadDraw;
using peekshot::engine::RenderBackend;
using peekshot::engine::Texture;
using peekshot::os::createSoftwareBackend;

constexpr int kTextureSize = 512;
constexpr int kBlock = 32;

void drawWithUpload(benchmark::State& state, bool wholeTexture) {
  std::unique_ptr<RenderBackend> backend = createSoftwareBackend(640, 960);
  if (!backend) {
    state.SkipWithError("no software backend");
    return;
  }
  Texture tex(kTextureSize, kTextureSize);
  tex.fill({0, 0, 0, 1});
  tex.apply();
  const float x = (640 - kTextureSize) / 2.f, y = (960 - kTextureSize) / 2.f;
  QuadDraw quad{&tex,
                {0, 0, kTextureSize, kTextureSize},
                {x, y},
                {x + kTextureSize, y},
                {x, y + kTextureSize}};
  backend->beginFrame({0, 0, 0, 1});
  backend->draw(quad);  // first upload is whole either way
  // Uploads what is pending, then copies a single pixel.
  QuadDraw pixel{&tex, {0, 0, 1, 1}, {x, y}, {x + 1, y}, {x, y + 1}};

  std::vector<uint32_t> block(kBlock * kBlock);
  uint64_t before = tex.uploadedPixels;
  int step = 0;
  for (auto _ : state) {
    // Walk the block over the texture so every iteration writes fresh pixels.
    int bx = (step * kBlock) % kTextureSize,
        by = (step * kBlock / kTextureSize * kBlock) % kTextureSize;
    std::fill(block.begin(), block.end(),
              0xff000000u | static_cast<uint32_t>(step * 2654435761u >> 8));
    tex.setPixels32(bx, by, kBlock, kBlock, block.data());
    if (wholeTexture) tex.touchRaw({0, 0, kTextureSize, kTextureSize});
    tex.apply();
    backend->draw(pixel);
    ++step;
  }
  state.counters["uploaded_px_per_draw"] =
      static_cast<double>(tex.uploadedPixels - before) / std::max<int64_t>(1, state.iterations());
}

void BM_ChangedBlockUpload(benchmark::State& state) {
  drawWithUpload(state, false);
}
void BM_WholeTextureUpload(benchmark::State& state) {
  drawWithUpload(state, true);
}
BENCHMARK(BM_ChangedBlockUpload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeTextureUpload)->Unit(benchmark::kMicrosecond);

// The draw alone: the whole texture, already up to date.
void BM_DrawUpToDateTexture(benchmark::State& state) {
  std::unique_ptr<RenderBackend> backend = createSoftwareBackend(640, 960);
  if (!backend) {
    state.SkipWithError("no software backend");
    return;
  }
  Texture tex(kTextureSize, kTextureSize);
  tex.fill({0, 0, 0, 1});
  tex.apply();
  const float x = (640 - kTextureSize) / 2.f, y = (960 - kTextureSize) / 2.f;
  QuadDraw quad{&tex,
                {0, 0, kTextureSize, kTextureSize},
                {x, y},
                {x + kTextureSize, y},
                {x, y + kTextureSize}};
  backend->beginFrame({0, 0, 0, 1});
  for (auto _ : state) {
    backend->draw(quad);
    backend->present();
  }
}
BENCHMARK(BM_DrawUpToDateTexture)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  peekshot::bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (double r = reporter.ratio("BM_WholeTextureUpload", "BM_ChangedBlockUpload"))
    std::printf("whole / changed-block upload time: %.1fx\n", r);
  if (double d = reporter.time("BM_DrawUpToDateTexture"))
    std::printf("drawing the %d x %d texture, nothing to upload: %.1f us\n", kTextureSize,
                kTextureSize, d);
  benchmark::Shutdown();
  return 0;
}
