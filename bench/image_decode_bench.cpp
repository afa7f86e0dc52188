// What a slot picture costs to decode when it was sent far larger than it is shown: an
// 8192 x 8192 PNG (the 65 KB grey file of the decoder's history) and a 6000 x 4000 camera
// JPEG, each decoded for a 512 x 512 slot. Reports time and the peak memory the decode added
// to the process (its high-water mark, reset before each run). Goal: under 20 MB, 150 ms.
//
// Then camera-like PNGs (RGB gradients with fine noise, filtered as an encoder chooses) from
// 1024² to 8192², decoded at full size where that fits and for a slot, each against the
// fastest inflate of its pixel data that fits the memory budget: libdeflate in one call when
// the inflated rows fit in 16 MB, zlib's streaming inflate above that. Goal: 1.2x at most.

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <malloc.h>
#include <spng.h>
#include <turbojpeg.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "bench/timing_reporter.h"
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

// ---- camera-like PNG against the inflate floor -----------------------------------------

constexpr size_t kWholeInflateMax = size_t{16} << 20;  // the codec's limit for one-call inflate

struct CameraPng {
  Bytes file;
  Bytes stream;  // the IDAT data joined: the zlib stream of the filtered rows
  size_t raw = 0;
};

const CameraPng& cameraPng(int side) {
  static std::map<int, CameraPng> made;
  auto it = made.find(side);
  if (it != made.end()) return it->second;
  const int w = side, h = side;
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
  CameraPng png;
  spng_ctx* c = spng_ctx_new(SPNG_CTX_ENCODER);
  spng_set_option(c, SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(w);
  ihdr.height = static_cast<uint32_t>(h);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  spng_set_ihdr(c, &ihdr);
  spng_encode_image(c, rgb.data(), rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE);
  size_t length = 0;
  int rc = 0;
  auto* out = static_cast<uint8_t*>(spng_get_png_buffer(c, &length, &rc));
  if (out) png.file.assign(out, out + length);
  std::free(out);
  spng_ctx_free(c);
  for (size_t pos = 8; pos + 12 <= png.file.size();) {
    const uint8_t* q = &png.file[pos];
    size_t n = (size_t{q[0]} << 24) | (size_t{q[1]} << 16) | (size_t{q[2]} << 8) | q[3];
    if (std::memcmp(q + 4, "IDAT", 4) == 0) png.stream.insert(png.stream.end(), q + 8, q + 8 + n);
    pos += n + 12;
  }
  png.raw = (size_t(w) * 3 + 1) * h;
  return made.emplace(side, std::move(png)).first->second;
}

void BM_CameraPngDecode(benchmark::State& state) {
  const CameraPng& png = cameraPng(static_cast<int>(state.range(0)));
  const bool slot = state.range(1) != 0;
  const DecodeBudget budget = slot ? DecodeBudget::shownAt(512, 512) : DecodeBudget{};
  for (auto _ : state) {
    ImageCodec::Result r = peekshot::test::codec().decode(png.file, budget);
    if (!r.image) state.SkipWithError(r.reason.c_str());
    benchmark::DoNotOptimize(r);
  }
  state.counters["input_MB"] = png.file.size() / 1048576.0;
  state.counters["ns_per_px"] = benchmark::Counter(
      static_cast<double>(state.range(0)) * state.range(0),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor: the pixel data inflated, nothing else.
void BM_CameraPngInflateFloor(benchmark::State& state) {
  const CameraPng& png = cameraPng(static_cast<int>(state.range(0)));
  const bool whole = png.raw <= kWholeInflateMax;
  state.SetLabel(whole ? "libdeflate, one call" : "zlib, streamed");
  std::vector<uint8_t> out(whole ? png.raw : size_t{1} << 20);
  libdeflate_decompressor* d = libdeflate_alloc_decompressor();
  for (auto _ : state) {
    if (whole) {
      size_t n = 0;
      if (libdeflate_zlib_decompress(d, png.stream.data(), png.stream.size(), out.data(),
                                     out.size(), &n) != LIBDEFLATE_SUCCESS)
        state.SkipWithError("libdeflate failed");
    } else {
      z_stream z{};
      inflateInit(&z);
      z.next_in = const_cast<uint8_t*>(png.stream.data());
      z.avail_in = static_cast<uInt>(png.stream.size());
      int rc = Z_OK;
      while (rc == Z_OK) {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        rc = inflate(&z, Z_NO_FLUSH);
      }
      inflateEnd(&z);
      if (rc != Z_STREAM_END) state.SkipWithError("zlib failed");
    }
    benchmark::DoNotOptimize(out.data());
  }
  libdeflate_free_decompressor(d);
}

void cameraSizes(benchmark::internal::Benchmark* b) {
  for (int side : {1024, 2048, 4096, 8192}) {
    b->Args({side, 0});
    b->Args({side, 1});
  }
}
BENCHMARK(BM_CameraPngDecode)->Apply(cameraSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraPngInflateFloor)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Arg(8192)
    ->Unit(benchmark::kMillisecond);

// Keyed by the whole run name, for the arguments.
class NamedReporter : public peekshot::bench::TimingReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        m_cpu[run.benchmark_name()].push_back(run.GetAdjustedCPUTime());
    TimingReporter::ReportRuns(runs);
  }
  // Processor time, the median of the repetitions: steadier than wall time on a busy
  // machine, and a decode runs on one thread.
  double cpu(const std::string& name) const {
    auto it = m_cpu.find(name);
    if (it == m_cpu.end()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }

 private:
  std::map<std::string, std::vector<double>> m_cpu;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  NamedReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\ncamera-like PNG, decode / inflate floor (processor time; goal <= 1.2x):\n");
  for (int side : {1024, 2048, 4096, 8192}) {
    std::string s = std::to_string(side);
    double floor = reporter.cpu("BM_CameraPngInflateFloor/" + s);
    double full = reporter.cpu("BM_CameraPngDecode/" + s + "/0");
    double slot = reporter.cpu("BM_CameraPngDecode/" + s + "/1");
    if (floor <= 0) continue;
    std::printf(
        "  %5d²: floor %7.1f ms (%s); full size %7.1f ms = %.2fx; for a slot %7.1f ms = %.2fx\n",
        side, floor, (size_t(side) * 3 + 1) * side <= kWholeInflateMax ? "libdeflate" : "zlib",
        full, full / floor, slot, slot / floor);
  }
  benchmark::Shutdown();
  return 0;
}
