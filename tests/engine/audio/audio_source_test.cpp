#include "engine/audio/audio_source.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

#include <gtest/gtest.h>

#include "engine/audio/wav_writer.h"
#include "engine/core/engine.h"
#include "os/audio/track_lengths.h"

namespace peekshot::engine {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    clip = audio.loadClip(audio_test::writeWav("source.wav", {.rate = 22050, .frames = 4410}));
    // Sounds start inside a frame, as the game's do; the engine moves the audio clock on
    // by the frame time at the start of each later frame.
    engine.step();
  }
  AudioSource& makeSource() {
    AudioSource& s = engine.createObject("Player").add<AudioSource>();
    s.clip = clip;
    return s;
  }

  os::HeadlessAudioBackend audio;
  ServiceSet services;
  StandardEngine engine{services.audio(audio)};
  AudioClipRef clip;
};

TEST_F(AudioSourceTest, PlayRestartsStopEndsAndTheClipRunsOut) {
  ASSERT_TRUE(clip);
  AudioSource& s = makeSource();
  EXPECT_FALSE(s.isPlaying());
  s.volume = 0.25f;
  s.play();
  EXPECT_TRUE(s.isPlaying());
  s.play();  // from the start again: still one sound
  EXPECT_EQ(audio.playingCount(), 1);
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(audio.playingCount(), 0);

  s.play();  // 0.2 s: heard for six frames
  int frames = 0;
  while (s.isPlaying() && frames < 20) {
    engine.step();
    ++frames;
  }
  EXPECT_EQ(frames, 6);
}

TEST_F(AudioSourceTest, NoClipPlaysNothingAndLoopKeepsGoing) {
  AudioSource& s = makeSource();
  s.clip = nullptr;
  s.play();
  EXPECT_FALSE(s.isPlaying());

  s.clip = clip;
  s.loop = true;
  s.play();
  for (int i = 0; i < 60; ++i) engine.step();
  EXPECT_TRUE(s.isPlaying());
}

TEST_F(AudioSourceTest, RemovingTheObjectStopsItsSound) {
  AudioSource& s = makeSource();
  s.loop = true;
  s.play();
  ASSERT_EQ(audio.playingCount(), 1);
  s.object().destroy();
  engine.step();
  EXPECT_EQ(audio.playingCount(), 0);
}

TEST_F(AudioSourceTest, OneShotEffectRunsOutAfterItsPlayerGoesButStreamsStop) {
  AudioSource& effect = makeSource();
  effect.play();  // 0.2 s
  effect.object().destroy();
  engine.step();
  EXPECT_EQ(audio.playingCount(), 1);
  for (int i = 0; i < 6; ++i) engine.step();
  EXPECT_EQ(audio.playingCount(), 0);

  // A long clip is streamed, as music is: it ends with its player even without looping.
  AudioSource& track = makeSource();
  track.clip = audio.loadClip(audio_test::writeWav("long.wav", {.rate = 8000, .frames = 80000}));
  ASSERT_TRUE(track.clip && track.clip->streamed());
  EXPECT_FALSE(clip->streamed());
  track.play();
  track.object().destroy();
  engine.step();
  EXPECT_EQ(audio.playingCount(), 0);
}

}  // namespace
}  // namespace peekshot::engine
