/*
 * Checks that the headless backend reads clip lengths from file headers and ends voices by game
 * time. WAV input is built by the audio_test helpers, written to a temporary folder and read back
 * through loadClip, while the Ogg input is a ready-made fixture. The playback tests start voices
 * and then move time on by one fixed step per frame, so they never sleep and can count frames
 * exactly.
 */
#include "os/audio/track_lengths.h"

#include <gtest/gtest.h>

#include <ostream>

#include <vector>

#include "engine/audio/wav_writer.h"
#include "engine/core/time.h"

namespace peekshot::engine {
namespace {

using audio_test::WavLayout;

// The expected seconds are written out by hand as frames divided by rate, so a wrong length cannot
// be hidden by a formula shared with the loader.
struct LengthCase {
  const char* name;
  WavLayout wav;
  double seconds;
  // Names the case in test listings instead of dumping its bytes.
  friend void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }
};

class WavLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(WavLength, ComesFromTheHeaders) {
  const LengthCase& c = GetParam();
  os::HeadlessAudioBackend audio;
  std::string error;
  AudioClipRef clip =
      audio.loadClip(audio_test::writeWav(std::string(c.name) + ".wav", c.wav), &error);
  ASSERT_TRUE(clip) << error;
  // Within one sample at the rates of the cases.
  EXPECT_NEAR(clip->duration(), c.seconds, 1e-5);
}

// Channels and bits must cancel out of the length. For pcm8_stereo a frame is 2 * 8 / 8 = 2 bytes,
// so 44100 data bytes are 22050 frames, and 22050 / 44100 gives 0.5 s. The last case puts an
// odd-sized chunk before the format, so a reader that skips the pad byte wrongly misses "fmt ".
INSTANTIATE_TEST_SUITE_P(
    Cases, WavLength,
    ::testing::Values(LengthCase{"pcm16_mono", {22050, 1, 16, 4410}, 0.2},
                      LengthCase{"pcm8_stereo", {44100, 2, 8, 22050}, 0.5},
                      LengthCase{"float32", {48000, 2, 32, 4800, 3}, 0.1},
                      LengthCase{"extensible", {44100, 2, 16, 441, 0xFFFE}, 0.01},
                      LengthCase{"padded_chunk_before_format", {8000, 1, 16, 400, 1, true}, 0.05}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(AudioLength, OggVorbisToTheLastSample) {
  os::HeadlessAudioBackend audio;
  std::string error;
  AudioClipRef clip = audio.loadClip(audio_test::oggFixture(), &error);
  ASSERT_TRUE(clip) << error;
  // 5512 / 22050 is about 0.249977, not 0.25; the tight tolerance rejects a length rounded to the
  // nominal quarter second.
  EXPECT_NEAR(clip->duration(), 5512.0 / 22050.0, 1e-9);
  EXPECT_EQ(clip->source(), audio_test::oggFixture());
}

TEST(AudioLength, BadFilesFailWithAReasonNamingThem) {
  // The RIFF header takes 12 bytes and the "fmt " chunk header 8 more, so a cut at 30 leaves 10 of
  // the 16 format bytes and no data chunk.
  std::string cutWav = audio_test::wavBytes({22050, 1, 16, 100}).substr(0, 30);
  // An Ogg page with one segment of 8 bytes: 4 + 22 bytes lead up to the segment count 1, then the
  // length 8, then a payload that is no Vorbis header. The container is recognisable, but there is
  // no Vorbis stream to measure.
  std::string noAudioOgg =
      "OggS" + std::string(22, '\0') + std::string(1, '\x01') + std::string(1, '\x08') + "OpusTag!";
  os::HeadlessAudioBackend audio;
  for (const auto& [name, bytes] :
       {std::pair{"empty.wav", std::string()},
        std::pair{"id3.ogg", std::string("ID3\x03 not audio")}, std::pair{"cut.wav", cutWav},
        std::pair{"no_audio.ogg", noAudioOgg}}) {
    std::string path = audio_test::writeFile(name, bytes);
    std::string error;
    EXPECT_EQ(audio.loadClip(path, &error), nullptr) << name;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  std::string error;
  EXPECT_EQ(audio.loadClip("/no/such/clip.wav", &error), nullptr);
  EXPECT_NE(error.find("/no/such/clip.wav"), std::string::npos) << error;
}

class SimulatedAudioTest : public ::testing::Test {
 protected:
  AudioClipRef load(const std::string& name, double seconds) {
    std::string error;
    auto clip = audio.loadClip(
        audio_test::writeWav(name, {.rate = 22050, .frames = static_cast<int>(seconds * 22050)}),
        &error);
    // EXPECT, since a gtest ASSERT cannot be used in a function that returns a value. After a
    // failure the caller still gets the null clip.
    EXPECT_TRUE(clip) << error;
    return clip;
  }
  // One frame of the game: the sound is heard in it, then game time moves on.
  void frame() { audio.advance(Time::kFixedStep); }

  os::HeadlessAudioBackend audio;
};

TEST_F(SimulatedAudioTest, ClipPlaysForExactlyTheFramesOfItsLength) {
  AudioClipRef clip = load("fifth.wav", 0.2);  // 6 frames at 30 per second
  auto voice = audio.play(*clip, 1, false);
  ASSERT_NE(voice, 0);
  int framesHeard = 0;
  // The limit of 20 keeps a voice that never ends from hanging the test; it then fails with 20
  // instead of 6.
  for (int i = 0; i < 20 && audio.isPlaying(voice); ++i) {
    ++framesHeard;
    frame();
  }
  EXPECT_EQ(framesHeard, 6);
}

TEST_F(SimulatedAudioTest, LoopPlaysUntilStopped) {
  AudioClipRef clip = load("loop.wav", 0.1);
  auto voice = audio.play(*clip, 0.25f, true);
  // 300 frames are 10 s at 30 per second, about a hundred passes through the 0.1 s clip.
  for (int i = 0; i < 300; ++i) frame();
  EXPECT_TRUE(audio.isPlaying(voice));
  EXPECT_FLOAT_EQ(audio.volumeOf(voice), 0.25f);
  audio.stop(voice);
  EXPECT_FALSE(audio.isPlaying(voice));
  audio.stop(voice);  // stopping twice is harmless
}

TEST_F(SimulatedAudioTest, ManyVoicesEachEndOnTime) {
  AudioClipRef shortClip = load("short.wav", 0.1);  // 3 frames
  AudioClipRef longClip = load("long.wav", 0.5);    // 15 frames
  std::vector<AudioBackend::Voice> shorts, longs;
  // Short and long voices are started in turn, so those that end lie between ones that must go on
  // playing.
  for (int i = 0; i < 100; ++i) {
    shorts.push_back(audio.play(*shortClip, 1, false));
    longs.push_back(audio.play(*longClip, 1, false));
  }
  EXPECT_EQ(audio.playingCount(), 200);
  for (int i = 0; i < 3; ++i) frame();
  for (auto v : shorts) EXPECT_FALSE(audio.isPlaying(v));
  for (auto v : longs) EXPECT_TRUE(audio.isPlaying(v));
  for (int i = 0; i < 12; ++i) frame();
  EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(SimulatedAudioTest, PauseHoldsEveryVoice) {
  AudioClipRef clip = load("paused.wav", 0.1);
  auto voice = audio.play(*clip, 1, false);
  audio.setPaused(true);
  // A full second, ten times the clip's length. The voice must still need its whole 3 frames
  // afterwards, so paused frames may not count towards its end.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(audio.isPlaying(voice));
  audio.setPaused(false);
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_FALSE(audio.isPlaying(voice));
}

}  // namespace
}  // namespace peekshot::engine
