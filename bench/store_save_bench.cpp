// What one score save costs next to twelve full photo slots: the staged store commits the
// changed key only; the baseline writes the whole store into a fresh file each time, as a
// store that serialises everything per save would. Real time, since fsync is the cost.
// The files go to $TMPDIR (default /tmp): point it at the disk you care about.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench/timing_reporter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/base64.h"
#include "engine/core/log.h"
#include "os/store/sqlite_preference_store.h"

namespace {

namespace fs = std::filesystem;
using peekshot::engine::Log;
using peekshot::engine::PreferenceStore;
using peekshot::os::SqlitePreferenceStore;

fs::path g_dir;

// 90 KiB of noise encodes to 120 KiB of Base64, the size of a full photo slot.
const std::vector<std::string>& photoSlots() {
  static const std::vector<std::string> slots = [] {
    std::vector<std::string> out;
    std::mt19937 random(42);
    for (int slot = 0; slot < 12; ++slot) {
      std::vector<uint8_t> bytes(90 * 1024);
      for (auto& byte : bytes) byte = static_cast<uint8_t>(random());
      out.push_back(peekshot::engine::base64Encode(bytes));
    }
    return out;
  }();
  return slots;
}

void fillGameStore(PreferenceStore& store, int score) {
  const auto& slots = photoSlots();
  for (size_t i = 0; i < slots.size(); ++i)
    store.setString("CAMERA_IMAGE_" + std::to_string(i + 1), slots[i]);
  for (const char* key : {"INITIAL", "SOUND", "UNLOCK_STAGE_1"}) store.setInt(key, 1);
  for (const char* key :
       {"MODE", "LEVEL", "UNLOCK_STAGE_2", "UNLOCK_STAGE_3", "UNLOCK_STAGE_4", "COIN1UP"})
    store.setInt(key, 0);
  for (int i = 1; i <= 4; ++i) store.setInt("CONTENT_" + std::to_string(i), i + 4);
  store.setInt("CAMERA_IMAGE_COUNT", 12);
  store.setInt("SCORE", score);
  store.setInt("HI_SCORE", score);
}

void removeStoreFiles(const fs::path& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
}

void reportLog(benchmark::State& state, const Log& log) {
  if (!log.all().empty()) state.SkipWithError(log.all().front().c_str());
}

void BM_StagedScoreSave(benchmark::State& state) {
  fs::path path = g_dir / "staged.sqlite3";
  removeStoreFiles(path);
  Log log;
  log.setEcho(false);
  auto store = SqlitePreferenceStore::open(path.string(), log);
  fillGameStore(*store, 0);
  store->save();
  int score = 0;
  for (auto _ : state) {
    store->setInt("SCORE", ++score);
    store->setInt("HI_SCORE", score);
    store->save();
  }
  reportLog(state, log);
}
BENCHMARK(BM_StagedScoreSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// Closing each fresh file is left out of the timing (it folds the log into the file), so the
// baseline is if anything flattered.
void BM_RewriteWholeStore(benchmark::State& state) {
  fs::path path = g_dir / "rewrite.sqlite3";
  Log log;
  log.setEcho(false);
  int score = 0;
  for (auto _ : state) {
    state.PauseTiming();
    removeStoreFiles(path);
    state.ResumeTiming();
    auto store = SqlitePreferenceStore::open(path.string(), log);
    fillGameStore(*store, ++score);
    store->save();
    state.PauseTiming();
    store.reset();
    state.ResumeTiming();
  }
  reportLog(state, log);
}
BENCHMARK(BM_RewriteWholeStore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::string pattern = (fs::temp_directory_path() / "store-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("store_save_bench: cannot create a temporary folder");
    return 1;
  }
  g_dir = pattern;

  peekshot::bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (double r = reporter.ratio("BM_RewriteWholeStore", "BM_StagedScoreSave")) {
    std::printf("whole-store rewrite / staged save: %.1fx (%.3f ms vs %.3f ms per save, in %s)\n",
                r, reporter.time("BM_RewriteWholeStore"), reporter.time("BM_StagedScoreSave"),
                g_dir.parent_path().c_str());
  }
  std::error_code ec;
  fs::remove_all(g_dir, ec);
  benchmark::Shutdown();
  return 0;
}
