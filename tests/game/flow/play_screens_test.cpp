// What the play screens tell the player, through the real binary: the first-play hint,
// the pause overlay and its keys, the HUD bands over the actors, the locked stage button,
// and the autopilot clearing a stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/services/image_codec.h"
#include "support/binary_run.h"
#include "support/test_codec.h"

namespace peekshot::game {

using namespace engine;
namespace {

using engine::Bitmap;
using engine::ImageCodec;
using test::BinaryRunTest;
using test::Result;
using Json = nlohmann::json;
namespace fs = std::filesystem;

// Judges a run by three kinds of result: trace lines, screenshots decoded to pixels, and stored
// preferences. object() and at() hand out pointers and references into the parsed trace, so the
// frames must outlive what is taken from them.
class PlayScreensTest : public BinaryRunTest {
 protected:
  // The traced object named `name` in one trace line, or null.
  static const Json* object(const Json& frame, const std::string& name) {
    // Most callers dereference the result at once, so the name has to be in the run's
    // --trace-objects list and the object has to exist in that frame.
    for (const Json& o : frame["objects"])
      if (o["name"] == name) return &o;
    return nullptr;
  }
  static const Json& at(const std::vector<Json>& frames, int number) {
    // Searches by frame number because the position in the list need not match it: with
    // --trace-every 10 the lines are frames apart.
    for (const Json& f : frames)
      if (f["frame"] == number) return f;
    // A fatal assertion cannot be used in a function that returns a value. The failure is recorded
    // and the first line stands in, so the caller still gets a valid reference; this needs a trace
    // with at least one line.
    ADD_FAILURE() << "no trace line for frame " << number;
    return frames.front();
  }
  static Bitmap png(const fs::path& p) {
    std::string error;
    // A file that cannot be decoded fails the test with the codec's message, and an empty Bitmap
    // is returned so that the test can go on.
    std::optional<Bitmap> image = peekshot::test::codec().decodeFile(p.string(), &error);
    EXPECT_TRUE(image) << error;
    return image ? *image : Bitmap{};
  }
  // Pixel (x, y) counted from the top-left, as an image viewer shows it.
  static std::array<int, 3> pixel(const Bitmap& b, int x, int y) {
    // Rows are stored from the top with four bytes per pixel, and the fourth is left out of the
    // result. In an image 640 wide, pixel (320, 480) starts at (480 * 640 + 320) * 4 = 1230080.
    // The position must lie inside the image, as nothing here checks it.
    const uint8_t* p =
        &b.rgba[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)) *
                4];
    return {p[0], p[1], p[2]};
  }
  // The sum of three channels, from 0 for black to 765 for white.
  static int brightness(const Bitmap& b, int x, int y) {
    auto p = pixel(b, x, y);
    return p[0] + p[1] + p[2];
  }
  // Returns the command's raw output, so a stored value comes with its newline ("1\n") and an
  // absent key gives an empty string.
  std::string prefs(const std::string& key) {
    return run({"prefs", "get", key, "--data-dir", (dir / "data").string()}).out;
  }
};

// ---------------------------------------------------------------------------------------

TEST_F(PlayScreensTest, TheHintShowsOnTheFirstPlayFadesOnTheFirstMoveAndStaysAway) {
  // The fly-in ends in frame 17; the drag starts moving the hero in frame 41.
  std::string drag = "{\"frame\": 40, \"pointer\": \"down\", \"x\": 320, \"y\": 480}\n";
  // The pointer goes 5 units to the right per frame, from 320 + 5 * 1 = 325 in frame 41 to 320 + 5
  // * 10 = 370 in frame 50.
  for (int f = 41; f <= 50; ++f)
    drag += "{\"frame\": " + std::to_string(f) +
            ", \"pointer\": \"move\", \"x\": " + std::to_string(320 + 5 * (f - 40)) +
            ", \"y\": 480}\n";
  fs::path script = write("drag.jsonl", drag);
  fs::path trace = dir / "first.jsonl", shot = dir / "hint.png";
  // The screenshot in frame 30 falls between the end of the fly-in and the start of the drag, when
  // the hint is fully shown. The 30 frames after the last move leave time for the fade to finish.
  Result r = run(headless({"--scene", "Stage1", "--frames", "80", "--input", script.string(),
                           "--trace", trace.string(), "--trace-objects", "HINT,HINT_TEXT",
                           "--screenshot", "30:" + shot.string()}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto frames = readTrace(trace);
  const Json* hint = object(at(frames, 30), "HINT");
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE((*hint)["active"]);
  std::string text = (*object(at(frames, 30), "HINT_TEXT"))["components"]["Text"]["text"];
  EXPECT_NE(text.find("Fly over the picture to uncover it"), std::string::npos) << text;
  EXPECT_NE(text.find("90 % opens the next stage"), std::string::npos) << text;
  // Still there while the hero only waits, fading after its first move, gone soon after.
  EXPECT_TRUE((*object(at(frames, 40), "HINT"))["active"]);
  // Index 3 is the alpha. A value strictly between 0 and 1 proves a fade in progress, four frames
  // after the first move, rather than a sudden switch.
  const Json& fading = (*object(at(frames, 45), "HINT_TEXT"))["components"]["Text"]["color"];
  EXPECT_LT(fading[3].get<double>(), 1.0);
  EXPECT_GT(fading[3].get<double>(), 0.0);
  EXPECT_FALSE((*object(frames.back(), "HINT"))["active"]);
  EXPECT_EQ(prefs("PEEKSHOT_HINT_SEEN"), "1\n");

  // The next play of the stage starts without it.
  fs::path again = dir / "again.jsonl", plain = dir / "plain.png";
  // Uses the same data directory, so the flag stored by the first run applies. The screenshot is
  // again of frame 30, which makes the two pictures comparable.
  ASSERT_EQ(run(headless({"--scene", "Stage1", "--frames", "30", "--trace", again.string(),
                          "--trace-objects", "HINT", "--screenshot", "30:" + plain.string()}))
                .exitCode,
            0);
  // Over the picture, its panel darkens the middle of the screen.
  Bitmap with = png(shot), without = png(plain);
  ASSERT_EQ(with.width, without.width);
  // The point at y 420 lies under the panel and must lose more than a quarter of its brightness:
  // from 400 it has to fall below 400 * 3 / 4 = 300. The point at y 600 lies outside and must be
  // identical, so the difference comes from the panel and not from the scene.
  EXPECT_LT(brightness(with, 50, 420), brightness(without, 50, 420) * 3 / 4);
  EXPECT_EQ(brightness(with, 50, 600), brightness(without, 50, 600));
  for (const Json& f : readTrace(again)) EXPECT_FALSE((*object(f, "HINT"))["active"]);
}

TEST_F(PlayScreensTest, HintWaitsWhileTheHeroHasNotMoved) {
  fs::path trace = dir / "trace.jsonl";
  // No input is given, and the 60 frames run far past the end of the fly-in, so a hint that ended
  // by time alone within them would be caught.
  ASSERT_EQ(run(headless({"--scene", "Stage1", "--frames", "60", "--trace", trace.string(),
                          "--trace-objects", "HINT"}))
                .exitCode,
            0);
  for (const Json& f : readTrace(trace)) EXPECT_TRUE((*object(f, "HINT"))["active"]);
  EXPECT_EQ(prefs("PEEKSHOT_HINT_SEEN"), "");  // absent: never seen to the end
}

// ---------------------------------------------------------------------------------------

TEST_F(PlayScreensTest, PauseKeysAndButtonShowTheOverlayAndFreezeThePlay) {
  // The stick is pushed once and never released in the script, so the hero has a reason to move
  // whenever play is running. Without that, an unchanged position would prove nothing about the
  // pause.
  fs::path script = write("pause.jsonl",
                          "{\"frame\": 30, \"gamepad\": \"leftStick\", \"x\": 1.0, \"y\": 0.0}\n"
                          "{\"frame\": 40, \"key\": \"p\"}\n"
                          "{\"frame\": 60, \"key\": \"pause\"}\n"
                          "{\"frame\": 70, \"click\": \"BUTTON_PAUSE\"}\n"
                          "{\"frame\": 80, \"click\": \"BUTTON_PAUSE\"}\n"
                          "{\"frame\": 90, \"key\": \"back\"}\n");
  fs::path trace = dir / "trace.jsonl", running = dir / "running.png", paused = dir / "paused.png";
  Result r = run(headless({"--scene", "Stage1", "--frames", "95", "--input", script.string(),
                           "--trace", trace.string(), "--trace-objects",
                           "MAIN_GAME,PLAYER,PAUSE_OVERLAY,BUTTON_PAUSE", "--screenshot",
                           "38:" + running.string(), "--screenshot", "50:" + paused.string()}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto frames = readTrace(trace);
  auto isPaused = [&](int n) {
    return (*object(at(frames, n), "MAIN_GAME"))["components"]["MainGameScript"]["PAUSE"];
  };
  auto overlay = [&](int n) { return (*object(at(frames, n), "PAUSE_OVERLAY"))["active"]; };
  auto heroX = [&](int n) {
    return (*object(at(frames, n), "PLAYER"))["components"]["ZUVBoyScript"]["floatX"];
  };
  EXPECT_FALSE(isPaused(39));
  EXPECT_FALSE(overlay(39));
  EXPECT_TRUE(isPaused(40));  // P, like the button
  EXPECT_TRUE(overlay(40));
  // Measured from frame 41 because the pause begins in frame 40, and up to 59 because the next key
  // ends it in frame 60.
  EXPECT_EQ(heroX(41), heroX(59));  // frozen
  EXPECT_EQ((*object(at(frames, 50), "BUTTON_PAUSE"))["components"]["Image"]["sprite"],
            "sprites/button_play_game.png");
  EXPECT_FALSE(isPaused(60));  // the Pause key, the other way
  EXPECT_FALSE(overlay(60));
  EXPECT_NE(heroX(61), heroX(69));
  EXPECT_TRUE(isPaused(71));  // the button itself (its click lands in the next frame)
  EXPECT_TRUE(overlay(71));
  EXPECT_FALSE(isPaused(81));
  // Esc is still the back key.
  EXPECT_EQ(frames.back()["scenes"], Json::array({"Intro"}));

  // Dimmed, with "Paused" in the middle.
  Bitmap a = png(running), b = png(paused);
  ASSERT_EQ(a.width, b.width);
  // This point is away from the lettering, so it measures the dimming alone.
  EXPECT_LT(brightness(b, 60, 300), brightness(a, 60, 300) * 3 / 4);
  // Samples 240 pixels along row 480, the middle of the 960 rows. A sum above 600 needs channels
  // that average more than 200, which the dimmed picture should not reach but white letters do.
  int lit = 0;  // the white letters in the middle
  for (int x = 200; x < 440; ++x) lit += brightness(b, x, 480) > 600;
  EXPECT_GT(lit, 10);
  for (int x = 200; x < 440; ++x) EXPECT_LT(brightness(a, x, 480) > 600 ? 1 : 0, 2);
}

// ---------------------------------------------------------------------------------------

TEST_F(PlayScreensTest, ActorsFlyBeneathTheHudBands) {
  // Hold the pointer still: the hero fires straight up, and its shots cross the top band.
  fs::path script =
      write("fire.jsonl", "{\"frame\": 25, \"pointer\": \"down\", \"x\": 320, \"y\": 480}\n");
  fs::path trace = dir / "trace.jsonl", shot = dir / "frame.png";
  // One number sets the run's length, the screenshot and the trace line, so the positions read
  // below belong to the very picture being examined.
  const int frame = 80;
  ASSERT_EQ(
      run(headless({"--scene", "Stage1", "--frames", std::to_string(frame), "--input",
                    script.string(), "--trace", trace.string(), "--trace-objects", "bullet_player",
                    "--screenshot", std::to_string(frame) + ":" + shot.string()}))
          .exitCode,
      0);
  Bitmap image = png(shot);
  // The conversion below treats one design unit as one pixel, which holds only at this size.
  ASSERT_EQ(image.height, 960);
  const std::array<int, 3> band = pixel(image, 620, 150);  // the top band, clear of all text
  int underBand = 0, overPicture = 0;
  const auto frames = readTrace(trace);
  for (const Json& o : at(frames, frame)["objects"]) {
    float x = o["pos"][0], y = o["pos"][1];
    // Trace positions have their origin in the centre with y upwards, while the image counts from
    // the top-left with y downwards. A shot at (0, 400) is therefore looked up at pixel (320, 80).
    int sx = static_cast<int>(x) + 320, sy = 480 - static_cast<int>(y);
    // These heights are about rows 20 to 140 of the image, inside the band. Shots between 300 and
    // 340 count in neither group, which keeps the band's lower edge out of the test.
    if (y > 340 && y < 460) {
      ++underBand;  // hidden: the band's own colour where the shot is
      // Thirteen rows through the shot's centre are compared, so a part of it showing through
      // would be noticed as well.
      for (int dy = -6; dy <= 6; ++dy) {
        auto p = pixel(image, sx, sy + dy);
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[c], band[c], 6) << "shot at " << x << "," << y;
      }
    } else if (y > -200 && y < 300) {
      ++overPicture;  // seen: a shot over the picture is drawn
      auto p = pixel(image, sx, sy);
      // The three channel differences are added up: 30, 20 and 15 make 65 and count as clearly
      // different from the band.
      EXPECT_GT(std::abs(p[0] - band[0]) + std::abs(p[1] - band[1]) + std::abs(p[2] - band[2]), 60);
    }
  }
  // Without a shot in both zones the loop would pass having compared nothing, so both counts must
  // be above zero.
  EXPECT_GT(underBand, 0);
  EXPECT_GT(overPicture, 0);
}

// ---------------------------------------------------------------------------------------

TEST_F(PlayScreensTest, ALockedStageButtonShakesAndSoundsAndOpensNothing) {
  fs::path script = write("press.jsonl",
                          "{\"frame\": 5, \"click\": \"BUTTON_STAGE_2\"}\n"
                          "{\"frame\": 40, \"click\": \"BUTTON_STAGE_1\"}\n");
  fs::path trace = dir / "trace.jsonl";
  Result r =
      run(headless({"--scene", "Stage", "--frames", "50", "--input", script.string(), "--trace",
                    trace.string(), "--trace-objects", "BUTTON_STAGE_1,BUTTON_STAGE_2"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto frames = readTrace(trace);
  // Taken in frame 4, the last one before the click, as the resting position for the comparisons
  // below.
  const Json& home = (*object(at(frames, 4), "BUTTON_STAGE_2"))["pos"];
  bool shook = false;
  // The sideways shift has to appear in at least one of these frames, while the height and the
  // scene must hold in all of them.
  for (int n = 5; n <= 20; ++n) {
    const Json& b = *object(at(frames, n), "BUTTON_STAGE_2");
    shook = shook || b["pos"][0] != home[0];
    EXPECT_EQ(b["pos"][1], home[1]);  // side to side only
    EXPECT_EQ(at(frames, n)["scenes"], Json::array({"Stage"}));
  }
  EXPECT_TRUE(shook);
  const Json& after = *object(at(frames, 30), "BUTTON_STAGE_2");
  // An exact comparison, so a shake that left even a small offset behind would fail.
  EXPECT_EQ(after["pos"], home);  // and back where it was
  EXPECT_EQ(after["components"]["AudioSource"]["clip"], "sounds/sound_locked.ogg");
  EXPECT_EQ(after["components"]["Button"]["interactable"], false);
  // The unlocked button neither shakes nor buzzes: it opens its stage.
  const Json& open = *object(at(frames, 40), "BUTTON_STAGE_1");
  EXPECT_EQ(open["components"]["LockedButtonScript"]["intShake"], 0);
  EXPECT_NE(open["components"]["AudioSource"]["clip"], "sounds/sound_locked.ogg");
  EXPECT_EQ(frames.back()["scenes"], Json::array({"Stage1"}));
}

// ---------------------------------------------------------------------------------------

TEST_F(PlayScreensTest, TheAutopilotClearsStageOneWithoutExtraLives) {
  fs::path trace = dir / "trace.jsonl";
  // At 30 frames per second this is 5400 frames. It is an upper limit: the loop below stops at the
  // first traced line that shows the stage cleared.
  const int limit = 3 * 60 * 30;  // three minutes of game time
  // Rendering is off and one frame in ten is traced, which keeps a run of this length and its
  // trace small. The seed is fixed because the outcome depends on how the game plays out.
  Result r = run(headless({"--no-render", "--demo", "--scene", "Stage1", "--seed", "4", "--frames",
                           std::to_string(limit), "--trace", trace.string(), "--trace-objects",
                           "MAIN_GAME", "--trace-every", "10"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  bool cleared = false;
  for (const Json& f : readTrace(trace)) {
    // Lines from other scenes are passed over before MAIN_GAME is looked up and dereferenced.
    if (f["scenes"][0] != "Stage1") continue;
    const Json& game = (*object(f, "MAIN_GAME"))["components"]["MainGameScript"];
    EXPECT_FALSE(game["boolIsOver"]) << "the hero died in frame " << f["frame"];
    // Ends the search at the first cleared line, so what happens to the hero afterwards is not
    // judged.
    if (game["boolIsStage2"]) {
      cleared = true;
      break;
    }
  }
  EXPECT_TRUE(cleared);
  // The clear must also reach the store, since that is where the next stage's unlocking is kept.
  EXPECT_EQ(prefs("UNLOCK_STAGE_2"), "1\n");
  EXPECT_EQ(prefs("COIN1UP"), "");  // no extra life was there to spend
}

TEST_F(PlayScreensTest, TheReadmeScriptedRunWorks) {
  // Plays the example from the docs folder next to the assets, not a copy, so editing that script
  // means checking the frame numbers below.
  fs::path example =
      fs::path(PEEKSHOT_SOURCE_ASSETS).parent_path() / "docs" / "examples" / "stage1-fly.jsonl";
  ASSERT_TRUE(fs::exists(example)) << example;
  fs::path trace = dir / "trace.jsonl";
  // No --frames is passed here, yet the trace has to reach frame 190, the last one read below.
  Result r = run(headless({"--no-render", "--scene", "Stage1", "--seed", "3", "--input",
                           example.string(), "--trace", trace.string(), "--trace-objects",
                           "PLAYER,MAIN_GAME", "--trace-every", "10"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto frames = readTrace(trace);
  // Only multiples of 10 can be asked for, because --trace-every 10 leaves the frames between them
  // out and at() would report a failure.
  auto hero = [&](int n) {
    const Json& z = (*object(at(frames, n), "PLAYER"))["components"]["ZUVBoyScript"];
    return std::pair<double, double>{z["floatX"], z["floatY"]};
  };
  EXPECT_GT(hero(60).first, hero(20).first);     // right
  EXPECT_GT(hero(100).second, hero(60).second);  // up
  // The pause must also end again in time, as the hero has to move between frames 150 and 190.
  EXPECT_TRUE((*object(at(frames, 120), "MAIN_GAME"))["components"]["MainGameScript"]["PAUSE"]);
  EXPECT_LT(hero(190).first, hero(150).first);  // left
}

}  // namespace
}  // namespace peekshot::game
