#include "os/audio/audio_drivers.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/wav_writer.h"
#include "os/audio/sdl_mixer_backend.h"
#include "os/audio/track_lengths.h"

namespace peekshot::os {
namespace {

namespace fs = std::filesystem;

class AlsaPlacesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("peekshot-alsa-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "snd");
    places.deviceFolder = (root / "snd").string();
    places.configFiles = {(root / "asoundrc").string()};
  }
  void TearDown() override { fs::remove_all(root); }
  void touch(const fs::path& p) { std::ofstream(p) << ""; }
  fs::path root;
  AlsaPlaces places;
};

TEST_F(AlsaPlacesTest, PlaysOnlyWithAPlaybackNodeOrAConfiguration) {
  EXPECT_FALSE(alsaMayPlay(places));  // an empty device folder
  touch(root / "snd" / "controlC0");
  touch(root / "snd" / "pcmC0D0c");  // capture only
  touch(root / "snd" / "timer");
  EXPECT_FALSE(alsaMayPlay(places));
  touch(root / "snd" / "pcmC0D3p");
  EXPECT_TRUE(alsaMayPlay(places));

  fs::remove_all(root / "snd");
  EXPECT_FALSE(alsaMayPlay(places));  // no device folder at all (a container)
  touch(root / "asoundrc");           // a plugin device needs no card
  EXPECT_TRUE(alsaMayPlay(places));
}

TEST(AudioDriversToTry, LeavesAlsaOutOnlyWhenItCannotPlay) {
  const std::vector<std::string> sdl = {"pulseaudio", "alsa", "sndio", "pipewire", "disk", "dummy"};
  EXPECT_EQ(audioDriversToTry(sdl, true), "");  // SDL's own choice
  EXPECT_EQ(audioDriversToTry(sdl, false), "pulseaudio,pipewire");
  EXPECT_EQ(audioDriversToTry({"alsa", "dummy"}, false), "none");
}

// A device that fails to open leaves the driver going down on a thread; the silent mixer
// the game then runs on still reads clip lengths (it waits for the driver to be down).
TEST(SdlMixerBackendFallback, HeadlessMixerWorksAfterARealDeviceFailed) {
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "alsa", SDL_HINT_OVERRIDE);
  std::string error;
  std::unique_ptr<engine::AudioBackend> real = SdlMixerBackend::create(&error);
  SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  real.reset();  // a machine with a sound card opens it: the fallback is still checked
  HeadlessAudioBackend silent;
  std::string path = engine::audio_test::writeWav("fallback.wav", {.rate = 22050, .frames = 11025});
  engine::AudioClipRef clip = silent.loadClip(path, &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_NEAR(clip->duration(), 0.5, 1e-6);
  SdlMixerBackend::finishRelease();
}

}  // namespace
}  // namespace peekshot::os
