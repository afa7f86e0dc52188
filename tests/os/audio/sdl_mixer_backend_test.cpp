/*
 * Drives the SDL mixer backend through the general audio interface: WAV files are written on the
 * spot, loaded as clips and played, and the returned voice is then used to ask about or stop the
 * sound. The fixture opens the mixer before each test and holds it in one pointer, which a test
 * must empty before it can open another device. Short clips sound side by side, while long ones
 * share a single stream, so the tests check both what a voice reports and what happens to it when
 * another sound takes its place.
 */
#include "os/audio/sdl_mixer_backend.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/wav_writer.h"
#include "os/audio/track_lengths.h"

namespace peekshot::os {

using namespace engine;
namespace {

// The test runner selects SDL's dummy audio driver: a real mixer with no sound card.
class SdlMixerBackendTest : public ::testing::Test {
 protected:
  // A skip here also keeps the test body from running, so the tests can use `audio` without a null
  // check.
  void SetUp() override {
    std::string error;
    audio = SdlMixerBackend::create(&error);
    if (!audio) GTEST_SKIP() << "no audio device here: " << error;
  }
  // The frame count is cut to a whole number: 0.05 s gives 1102 frames, not 1102.5. A failed load
  // is recorded and comes back null, since gtest's ASSERT macros can't be used in a function that
  // returns a value.
  AudioClipRef load(const std::string& name, double seconds) {
    std::string error;
    auto clip = audio->loadClip(
        audio_test::writeWav(name, {.rate = 22050, .frames = static_cast<int>(seconds * 22050)}),
        &error);
    EXPECT_TRUE(clip) << error;
    return clip;
  }
  // The unchecked cast relies on `audio` having come from SdlMixerBackend::create.
  SdlMixerBackend& mixer() { return static_cast<SdlMixerBackend&>(*audio); }

  std::unique_ptr<AudioBackend> audio;
};

TEST_F(SdlMixerBackendTest, OnlyOneDeviceAtATime) {
  std::string error;
  EXPECT_EQ(SdlMixerBackend::create(&error), nullptr);
  EXPECT_NE(error.find("already open"), std::string::npos) << error;
  audio.reset();
  // The new backend is a temporary, closed again at the end of this statement.
  EXPECT_NE(SdlMixerBackend::create(&error), nullptr) << error;
}

TEST_F(SdlMixerBackendTest, LoadsWavAndOggWithTheSameLengthsAsTheSimulatedMixer) {
  AudioClipRef wav = load("mixer.wav", 0.2);
  ASSERT_TRUE(wav);
  EXPECT_NEAR(wav->duration(), 0.2, 1e-3);

  os::HeadlessAudioBackend simulated;
  AudioClipRef simulatedOgg = simulated.loadClip(audio_test::oggFixture());
  std::string error;
  AudioClipRef ogg = audio->loadClip(audio_test::oggFixture(), &error);
  ASSERT_TRUE(ogg && simulatedOgg) << error;
  EXPECT_NEAR(ogg->duration(), simulatedOgg->duration(), 1e-3);

  EXPECT_EQ(audio->loadClip("/no/such/sound.ogg", &error), nullptr);
  EXPECT_NE(error.find("/no/such/sound.ogg"), std::string::npos) << error;
}

TEST_F(SdlMixerBackendTest, ReusedChannelDoesNotReviveAnOldVoice) {
  AudioClipRef clip = load("reuse.wav", 1.0);
  // Looped, so that only stop() can end the voice while the test runs.
  auto first = audio->play(*clip, 0.5f, true);
  ASSERT_NE(first, 0);
  EXPECT_TRUE(audio->isPlaying(first));
  audio->stop(first);
  EXPECT_FALSE(audio->isPlaying(first));
  auto second = audio->play(*clip, 0.5f, true);  // lands on the freed channel
  EXPECT_NE(second, first);
  EXPECT_TRUE(audio->isPlaying(second));
  EXPECT_FALSE(audio->isPlaying(first));
  audio->stop(first);  // must not cut the new voice
  EXPECT_TRUE(audio->isPlaying(second));
  // Zero stands for no voice, as the check on `first` above also assumes.
  EXPECT_FALSE(audio->isPlaying(0));
}

TEST_F(SdlMixerBackendTest, ChannelsGrowWhenAllAreBusy) {
  AudioClipRef clip = load("crowd.wav", 1.0);
  std::vector<AudioBackend::Voice> voices;
  for (int i = 0; i < 100; ++i) voices.push_back(audio->play(*clip, 0.1f, true));
  // The voices all loop, so none gives its channel back: 100 of them need 100 channels.
  EXPECT_GE(mixer().channelCount(), 100);
  for (auto v : voices) EXPECT_TRUE(audio->isPlaying(v));
  audio->setPaused(true);
  for (auto v : voices) EXPECT_TRUE(audio->isPlaying(v));  // paused, not over
  audio->setPaused(false);
}

TEST_F(SdlMixerBackendTest, ClipMayOutliveTheDevice) {
  AudioClipRef clip = load("late.wav", 0.5);
  AudioClipRef track = load("late_track.wav", 9.0);  // streamed
  // Both kinds are still sounding when the mixer goes, so its teardown meets a busy channel and a
  // busy stream.
  audio->play(*clip, 1, true);
  audio->play(*track, 1, true);
  audio.reset();  // the asset cache can let go of its clips after the mixer is gone
  clip.reset();
  track.reset();
  std::string error;
  audio = SdlMixerBackend::create(&error);
  ASSERT_TRUE(audio) << error;
  EXPECT_TRUE(load("again.wav", 0.1));
}

TEST_F(SdlMixerBackendTest, ShortClipEndsByItself) {
  AudioClipRef clip = load("blip.wav", 0.05);
  auto voice = audio->play(*clip, 1, false);
  ASSERT_TRUE(audio->isPlaying(voice));
  // The dummy device consumes samples in real time; allow it plenty.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // The deadline turns a voice that never ends into a failed check below instead of a hang.
  while (audio->isPlaying(voice) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(audio->isPlaying(voice));
}

TEST_F(SdlMixerBackendTest, LongClipsStreamOneAtATimeBesideTheEffects) {
  std::string error;
  std::string title = std::string(PEEKSHOT_SOURCE_ASSETS) + "/music/music_title.ogg";
  AudioClipRef first = audio->loadClip(title, &error);
  ASSERT_TRUE(first) << error;
  EXPECT_TRUE(first->streamed());
  // The temporary backend and its clip last until the end of the statement, long enough to read
  // the length.
  EXPECT_NEAR(first->duration(), os::HeadlessAudioBackend().loadClip(title)->duration(), 1e-9);
  AudioClipRef second = load("long.wav", 9.0);
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->streamed());
  // At 1 second this clip is loaded whole, while 9 seconds is streamed: the limit lies between the
  // two.
  AudioClipRef effect = load("short.wav", 1.0);
  EXPECT_FALSE(effect->streamed());

  auto a = audio->play(*first, 0.25f, true);
  auto fx = audio->play(*effect, 1, true);
  EXPECT_TRUE(audio->isPlaying(a));
  audio->setPaused(true);
  EXPECT_TRUE(audio->isPlaying(a));  // paused, not over
  audio->setPaused(false);
  auto b = audio->play(*second, 0.25f, true);  // takes the stream over
  EXPECT_FALSE(audio->isPlaying(a));
  EXPECT_TRUE(audio->isPlaying(b));
  audio->stop(a);  // stale: must not cut the track that replaced it
  EXPECT_TRUE(audio->isPlaying(b));
  EXPECT_TRUE(audio->isPlaying(fx));
  audio->stop(b);
  EXPECT_FALSE(audio->isPlaying(b));
  EXPECT_TRUE(audio->isPlaying(fx));
  // A clip freed while it streams stops the stream first.
  auto c = audio->play(*first, 0.25f, false);
  EXPECT_TRUE(audio->isPlaying(c));
  // This is the test's only reference to the clip, so letting go of it frees the clip in mid-play.
  first.reset();
  EXPECT_FALSE(audio->isPlaying(c));
}

}  // namespace
}  // namespace peekshot::os
