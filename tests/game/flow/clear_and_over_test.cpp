// The end of a play, through the real binary: a cleared stage shows its photo whole and
// alone before the next stage opens; a lost one tells its score, its share uncovered and
// its picture as it was, and RETRY opens the same stage again.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "engine/render/bitmap.h"
#include "support/binary_run.h"
#include "support/test_codec.h"

namespace peekshot::game {

namespace {

using engine::Bitmap;
using test::BinaryRunTest;
using test::Result;
using Json = nlohmann::json;
namespace fs = std::filesystem;

const char* const kActors =
    "obstacle,point,enemy1,enemy2,enemy_block,item,bullet_player,"
    "bullet_enemy,burst";

class ClearAndOverTest : public BinaryRunTest {
 protected:
  static const Json* object(const Json& frame, const std::string& name) {
    for (const Json& o : frame["objects"])
      if (o["name"] == name) return &o;
    return nullptr;
  }
  static Bitmap png(const fs::path& p) {
    std::string error;
    std::optional<Bitmap> image = test::codec().decodeFile(p.string(), &error);
    EXPECT_TRUE(image) << error;
    return image ? *image : Bitmap{};
  }
  static const uint8_t* at(const Bitmap& b, int x, int y) {
    return &b.rgba[(static_cast<size_t>(y) * static_cast<size_t>(b.width) + x) * 4];
  }
  static int distance(const uint8_t* a, const uint8_t* b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
  }
  // Share of points on a grid over the picture (the middle 320 x 320 of a 320 x 480
  // screen) whose colour is the photo's at that place, give or take two of the photo's
  // pixels (the screen resamples it).
  static double photoShare(const Bitmap& screen, const Bitmap& photo) {
    int near = 0, all = 0;
    for (int y = 2; y < 320; y += 6)
      for (int x = 2; x < 320; x += 6) {
        int px = x * photo.width / 320, py = y * photo.height / 320;
        bool found = false;
        for (int dy = -2; dy <= 2 && !found; ++dy)
          for (int dx = -2; dx <= 2 && !found; ++dx) {
            int qx = std::clamp(px + dx, 0, photo.width - 1);
            int qy = std::clamp(py + dy, 0, photo.height - 1);
            found = distance(at(screen, x, 80 + y), at(photo, qx, qy)) < 60;
          }
        near += found;
        ++all;
      }
    return static_cast<double>(near) / all;
  }
  std::string prefs(const std::string& key) {
    return run({"prefs", "get", key, "--data-dir", (dir / "data").string()}).out;
  }
};

TEST_F(ClearAndOverTest, TheClearShowsThePhotoWholeAndAloneForItsLastThirtyFrames) {
  // The autopilot clears Stage1 on this seed; the first run finds the goal.
  const std::vector<std::string> play = {"--demo", "--scene", "Stage1", "--seed",
                                         "4",      "--size",  "320x480"};
  fs::path trace = dir / "trace.jsonl";
  auto args = headless(play);
  for (std::string a :
       std::vector<std::string>{"--no-render", "--frames", "5400", "--trace", trace.string(),
                                "--trace-every", "1", "--trace-objects"})
    args.push_back(a);
  args.push_back(std::string("MAIN_GAME,CLEAR,PLAYER,PLAYER_CORE,CLEAR_BANNER,") + kActors);
  Result r = run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto frames = readTrace(trace);
  int goal = -1, swap = -1;
  for (const Json& f : frames) {
    int n = f["frame"];
    if (f["scenes"][0] == "Stage2") {
      swap = n;
      break;
    }
    const Json* game = object(f, "MAIN_GAME");
    if (goal < 0 && game && game->at("components")["MainGameScript"]["boolIsStage2"]) goal = n;
  }
  ASSERT_GT(goal, 0) << "the stage was not cleared";
  ASSERT_EQ(swap - goal, 50);
  const Json* before = object(frames[static_cast<size_t>(goal - 1)], "PLAYER");
  const Json boyAtGoal = before->at("components")["ZUVBoyScript"];
  for (int n = swap - 30; n < swap; ++n) {
    const Json& f = frames[static_cast<size_t>(n - 1)];
    ASSERT_EQ(f["frame"], n);
    std::set<std::string> seen;
    for (const Json& o : f["objects"])
      if (o["scene"] == "Stage1") seen.insert(o["name"].get<std::string>());
    for (const char* name : {"obstacle", "point", "enemy1", "enemy2", "enemy_block", "item",
                             "bullet_player", "bullet_enemy", "burst"})
      EXPECT_EQ(seen.count(name), 0u) << name << " in frame " << n;
    EXPECT_EQ((*object(f, "CLEAR"))["components"]["StageClearScript"]["intClosedPixels"], 0);
    EXPECT_EQ((*object(f, "PLAYER"))["components"]["SpriteRenderer"]["enabled"], false);
    EXPECT_EQ((*object(f, "PLAYER_CORE"))["components"]["SpriteRenderer"]["enabled"], false);
    EXPECT_TRUE((*object(f, "CLEAR_BANNER"))["active"]);
    // The play's own values stay as the goal left them.
    const Json& boy = (*object(f, "PLAYER"))["components"]["ZUVBoyScript"];
    for (const char* key : {"intTarget", "intMaxTarget", "floatX", "floatY", "floatHP"})
      EXPECT_EQ(boy[key], boyAtGoal[key]) << key;
  }

  // The same play drawn: just before the goal the top strip is still covered and the
  // actors are about; just before the next stage the screen's picture is the photo.
  fs::path early = dir / "early.png", late = dir / "late.png";
  args = headless(play);
  for (std::string a :
       std::vector<std::string>{"--frames", std::to_string(swap - 1), "--screenshot",
                                std::to_string(goal - 1) + ":" + early.string(), "--screenshot",
                                std::to_string(swap - 1) + ":" + late.string()})
    args.push_back(a);
  r = run(args);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  Bitmap photo = png(fs::path(PEEKSHOT_SOURCE_ASSETS) / "sprites" / "content_default.png");
  Bitmap a = png(early), b = png(late);
  ASSERT_EQ(b.width, 320);
  ASSERT_EQ(b.height, 480);
  const double seenBefore = photoShare(a, photo), seenAfter = photoShare(b, photo);
  EXPECT_GT(seenAfter, 0.985);
  EXPECT_GT(seenAfter - seenBefore, 0.02) << seenBefore;
  // "STAGE CLEAR" in gold in the band below the picture.
  int gold = 0;
  for (int y = 400; y < 480; ++y)
    for (int x = 0; x < 320; ++x) {
      const uint8_t* p = at(b, x, y);
      gold += p[0] > 200 && p[1] > 160 && p[2] < 120;
    }
  EXPECT_GT(gold, 200);
}

TEST_F(ClearAndOverTest, GameOverTellsThePlayAndRetryOpensTheSameStage) {
  // A short drag to the right opens a little of the picture; then, left alone, the hero
  // dies in Stage3 well within 20 seconds.
  std::string drag = "{\"frame\": 25, \"pointer\": \"down\", \"x\": 320, \"y\": 480}\n";
  for (int f = 26; f <= 60; ++f)
    drag += "{\"frame\": " + std::to_string(f) +
            ", \"pointer\": \"move\", \"x\": " + std::to_string(320 + 5 * (f - 25)) +
            ", \"y\": 480}\n";
  drag += "{\"frame\": 61, \"pointer\": \"up\"}\n";
  fs::path trace = dir / "trace.jsonl";
  fs::path input = write("drag.jsonl", drag);
  Result r = run(
      headless({"--no-render", "--scene", "Stage3", "--seed", "2", "--frames", "900", "--input",
                input.string(), "--trace", trace.string(), "--trace-objects", "MAIN_GAME,PLAYER"}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  int over = -1, target = -1, score = -1;
  for (const Json& f : readTrace(trace)) {
    if (f["scenes"][0] == "Over") {
      over = f["frame"];
      break;
    }
    if (const Json* p = object(f, "PLAYER"))
      target = p->at("components")["ZUVBoyScript"]["intTarget"];
    if (const Json* g = object(f, "MAIN_GAME"))
      score = g->at("components")["MainGameScript"]["intScore"];
  }
  ASSERT_GT(over, 0) << "the idle hero lived";
  EXPECT_LT(over, 20 * 30 + 50 + 60);
  EXPECT_EQ(prefs("PEEKSHOT_LAST_SCENE"), "Stage3\n");
  const int percent = target * 100 / (512 * 512);
  EXPECT_EQ(prefs("PEEKSHOT_LAST_UNCOVERED"), std::to_string(percent) + "\n");

  // The same run again, on to the game-over screen, then RETRY.
  fs::path again = dir / "again.jsonl", shot = dir / "over.png";
  fs::path script = write("retry.jsonl", drag + "{\"frame\": " + std::to_string(over + 20) +
                                             ", \"click\": \"BUTTON_RETRY\"}\n");
  r = run(headless({"--scene", "Stage3", "--seed", "2", "--frames", std::to_string(over + 30),
                    "--input", script.string(), "--trace", again.string(), "--trace-objects",
                    "TEXT_RUN,IMAGE_PICTURE", "--screenshot",
                    std::to_string(over + 15) + ":" + shot.string()}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto frames = readTrace(again);
  const Json& shown = frames[static_cast<size_t>(over + 15 - 1)];
  ASSERT_EQ(shown["scenes"], Json::array({"Over"}));
  EXPECT_EQ((*object(shown, "TEXT_RUN"))["components"]["Text"]["text"],
            "SCORE " + std::to_string(score) + "\nUNCOVERED " + std::to_string(percent) + " %");
  EXPECT_EQ((*object(shown, "IMAGE_PICTURE"))["components"]["Image"]["sprite"], "last picture");
  // One tap: the same stage opens.
  EXPECT_EQ(frames.back()["scenes"], Json::array({"Stage3"}));

  // The picture as it was: mostly the dark of the covered parts, some of it the photo.
  Bitmap image = png(shot);
  ASSERT_EQ(image.width, 640);
  int dark = 0, other = 0;
  // IMAGE_PICTURE: 128 x 128 at (-190, 200) of the design area, which fills 640 x 960.
  for (int y = 220; y < 340; y += 4)
    for (int x = 70; x < 190; x += 4) {
      const uint8_t* p = at(image, x, y);
      const uint8_t closed[3] = {0x2a, 0x1d, 0x4a};
      (distance(p, closed) < 20 ? dark : other) += 1;
    }
  EXPECT_GT(dark, other);
  EXPECT_GT(other, 0);
}

}  // namespace
}  // namespace peekshot::game
