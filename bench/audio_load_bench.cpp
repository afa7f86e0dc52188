// The audio part of a scene load, on the real mixer (SDL's dummy driver unless another is
// chosen): every scene names the same three music tracks and five effects. Measured: the
// first scene of a run (an empty asset cache: every clip is opened), a later scene (the
// cache holds them all), one music track loaded and started, and one effect.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/timing_reporter.h"
#include "engine/data/asset_store.h"
#include "os/audio/sdl_mixer_backend.h"
#include "tests/support/test_codec.h"

namespace {

using namespace peekshot;

const char* const kMusic[] = {"music/music_title.ogg", "music/music_play.ogg",
                              "music/music_over.ogg"};
const char* const kEffects[] = {"sounds/sound_attack.ogg", "sounds/sound_button.ogg",
                                "sounds/sound_dead.ogg", "sounds/sound_hit.ogg",
                                "sounds/sound_orb.ogg"};

std::unique_ptr<engine::AudioBackend> g_audio;

bool loadScene(engine::AssetStore& assets) {
  bool ok = true;
  for (const char* path : kMusic) ok = assets.audioClip(path) && ok;
  for (const char* path : kEffects) ok = assets.audioClip(path) && ok;
  return ok;
}

void BM_FirstSceneAudio(benchmark::State& state) {
  for (auto _ : state) {
    engine::AssetStore assets(PEEKSHOT_SOURCE_ASSETS, g_audio.get(), &test::codec());
    if (!loadScene(assets)) state.SkipWithError("a clip did not load");
  }
}

void BM_LaterSceneAudio(benchmark::State& state) {
  engine::AssetStore assets(PEEKSHOT_SOURCE_ASSETS, g_audio.get(), &test::codec());
  loadScene(assets);
  for (auto _ : state)
    if (!loadScene(assets)) state.SkipWithError("a clip did not load");
}

void BM_MusicTrackLoadAndStart(benchmark::State& state) {
  std::string file = std::string(PEEKSHOT_SOURCE_ASSETS) + "/" + kMusic[0];
  for (auto _ : state) {
    engine::AudioClipRef clip = g_audio->loadClip(file);
    if (!clip) {
      state.SkipWithError("no music");
      break;
    }
    auto voice = g_audio->play(*clip, 0.25f, true);
    benchmark::DoNotOptimize(voice);
    g_audio->stop(voice);
  }
}

void BM_EffectLoad(benchmark::State& state) {
  std::string file = std::string(PEEKSHOT_SOURCE_ASSETS) + "/" + kEffects[2];
  for (auto _ : state) benchmark::DoNotOptimize(g_audio->loadClip(file));
}

BENCHMARK(BM_FirstSceneAudio)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaterSceneAudio)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MusicTrackLoadAndStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EffectLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  g_audio = os::SdlMixerBackend::create(&error);
  if (!g_audio) {
    std::fprintf(stderr, "no audio device: %s\n", error.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  peekshot::bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "first scene's audio: %.2f ms; a later scene's: %.3f ms; one track to sound: %.2f ms\n",
      reporter.time("BM_FirstSceneAudio"), reporter.time("BM_LaterSceneAudio") / 1e3,
      reporter.time("BM_MusicTrackLoadAndStart"));
  g_audio.reset();
  return 0;
}
