// What a slot picture costs to decode when it was sent far larger than it is shown: an
// 8192 x 8192 PNG (the 65 KB grey file of the decoder's history) and a 6000 x 4000 camera
// JPEG, each decoded for a 512 x 512 slot. Reports time and the peak memory the decode added
// to the process (its high-water mark, reset before each run). Goal: under 20 MB, 150 ms.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <turbojpeg.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/services/image_codec.h"
#include "tests/support/test_codec.h"

namespace {

using peekshot::engine::DecodeBudget;
using peekshot::engine::ImageCodec;
using Bytes = std::vector<uint8_t>;

Bytes hugePng() {
  std::ifstream in(std::string(PEEKSHOT_BENCH_FIXTURES) + "/images/huge_8192.png",
                   std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A camera-like picture: smooth gradients with fine noise, quality 90, 4:2:0, baseline.
Bytes cameraJpeg() {
  const int w = 6000, h = 4000;
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  uint32_t seed = 7;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
      p[0] = static_cast<uint8_t>(x * 255 / w + (seed >> 29));
      p[1] = static_cast<uint8_t>(y * 255 / h + ((seed >> 26) & 7));
      p[2] = static_cast<uint8_t>((x + y) * 255 / (w + h));
    }
  tjhandle tj = tjInitCompress();
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, TJSAMP_420, 90, 0);
  Bytes jpeg(out, out + size);
  tjFree(out);
  tjDestroy(tj);
  return jpeg;
}

size_t statusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field, 0) == 0) return std::stoul(line.substr(std::strlen(field)));
  return 0;
}

void decodeForSlot(benchmark::State& state, const Bytes& bytes) {
  double peakMb = 0;
  int width = 0, height = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Free heap pages go back to the system first, or the decode would reuse them unseen.
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";  // resets the high-water mark
    size_t before = statusKb("VmRSS:");
    state.ResumeTiming();
    ImageCodec::Result r = peekshot::test::codec().decode(bytes, DecodeBudget::shownAt(512, 512));
    benchmark::DoNotOptimize(r);
    state.PauseTiming();
    size_t peak = statusKb("VmHWM:");
    peakMb = std::max(peakMb, (peak > before ? peak - before : 0) / 1024.0);
    if (!r.image) state.SkipWithError(r.reason.c_str());
    if (r.image) width = r.image->width, height = r.image->height;
    state.ResumeTiming();
  }
  state.counters["peak_extra_MB"] = peakMb;
  state.counters["out_w"] = width;
  state.counters["out_h"] = height;
  state.counters["input_KB"] = bytes.size() / 1024.0;
}

void Png8192ForSlot(benchmark::State& state) {
  static const Bytes png = hugePng();
  decodeForSlot(state, png);
}
BENCHMARK(Png8192ForSlot)->Unit(benchmark::kMillisecond)->UseRealTime();

void Jpeg6000x4000ForSlot(benchmark::State& state) {
  static const Bytes jpeg = cameraJpeg();
  decodeForSlot(state, jpeg);
}
BENCHMARK(Jpeg6000x4000ForSlot)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
