#include "os/audio/audio_drivers.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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
  // No PipeWire server to answer: its client is not even loaded.
  EXPECT_EQ(audioDriversToTry(sdl, false, false), "pulseaudio");
  EXPECT_EQ(audioDriversToTry(sdl, true, false), "");
}

// Sets an environment variable for one test, and puts the old value back.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedVariable() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST_F(AlsaPlacesTest, PipewireAnswersOnlyWhereItsSocketIs) {
  ScopedVariable remote("PIPEWIRE_REMOTE", nullptr);
  ScopedVariable runtime("PIPEWIRE_RUNTIME_DIR", root.c_str());
  std::string socket = machinePipewireSocket();
  EXPECT_EQ(socket, (root / "pipewire-0").string());
  EXPECT_FALSE(pipewireMayAnswer(socket));
  touch(root / "pipewire-0");
  EXPECT_TRUE(pipewireMayAnswer(socket));
  EXPECT_FALSE(pipewireMayAnswer(""));  // no runtime folder: nothing to connect to
  // A remote named by the user is tried, found or not.
  ScopedVariable named("PIPEWIRE_REMOTE", "elsewhere");
  EXPECT_EQ(machinePipewireSocket(), (root / "elsewhere").string());
  EXPECT_TRUE(pipewireMayAnswer(machinePipewireSocket()));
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
