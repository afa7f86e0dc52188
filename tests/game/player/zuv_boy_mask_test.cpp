/*
 * Checks how stamping a brush into the mask uncovers the picture behind it, and how that picture
 * is read from a saved slot. The stamping tests call PointMask() directly after play() and read
 * the count and the mask's alpha, where 1 marks an opened pixel. The slot tests store base64 text,
 * run the first frame and then point content 1 at that slot, an order they depend on. A few frames
 * later BG_CONTENT holds either the decoded picture or the built-in one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/base64.h"
#include "engine/services/image_codec.h"
#include "game/player/player_fixture.h"
#include "support/test_codec.h"

namespace peekshot::game {

using namespace engine;
namespace {

using engine::Vec2;

TEST_F(PlayerTest, BrushOpensEachPixelOnceAndClipsAtTheEdges) {
  play();
  // The mask has 512 x 512 = 262144 pixels and the goal is nine tenths of them: 235929.6, cut to
  // 235929.
  EXPECT_EQ(boy().intMaxTarget, 235929);
  // World -320..320 maps to mask pixels 0..512, and the brush extends up and right from the mapped
  // point. Here it covers pixels 0..31 on both axes, which is 32 x 32 = 1024.
  boy().PointMask({-320, -320});
  EXPECT_EQ(boy().intTarget, 1024);
  EXPECT_EQ(boy().textureBGPixels->getPixel(0, 0).a, 1);
  EXPECT_EQ(boy().textureBGPixels->getPixel(31, 31).a, 1);
  EXPECT_EQ(boy().textureBGPixels->getPixel(32, 32).a, 0);
  // The same spot again adds nothing, because a pixel counts when it changes from closed to open,
  // not when it is touched.
  boy().PointMask({-320, -320});
  EXPECT_EQ(boy().intTarget, 1024);
  // (300 + 320) * 512 / 640 = 496, so pixels 496..511 are opened on each axis and 495 stays
  // closed.
  boy().PointMask({300, 300});  // only 16 x 16 of the brush lies inside
  EXPECT_EQ(boy().intTarget, 1024 + 256);
  EXPECT_EQ(boy().textureBGPixels->getPixel(511, 511).a, 1);
  EXPECT_EQ(boy().textureBGPixels->getPixel(495, 495).a, 0);
}

TEST_F(PlayerTest, TransparentBrushPixelsOpenNothing) {
  // The brush has to be replaced before play(), which builds the scene that uses it. One opaque
  // pixel out of 1024 must then give a count of 1.
  brush = std::make_shared<engine::Texture>(32, 32);
  brush->setPixel(5, 6, {1, 0, 0, 1});
  play();
  boy().PointMask({0, 0});
  EXPECT_EQ(boy().intTarget, 1);
}

TEST_F(PlayerTest, CompletionCapsTheCountAndOpensTheNextStage) {
  play();
  // A step of 40 units is 32 mask pixels, so the 16 x 16 stamps tile the mask without gaps. The
  // goal is passed at stamp 231 (231 * 1024 = 236544), and the remaining stamps must not push the
  // count beyond it.
  for (int y = -320; y < 320; y += 40)
    for (int x = -320; x < 320; x += 40)
      boy().PointMask({static_cast<float>(x), static_cast<float>(y)});
  EXPECT_EQ(boy().intTarget, boy().intMaxTarget);
  EXPECT_FLOAT_EQ(engine.find("STAGE_PROGRESS")->get<engine::Slider>()->value(), 1.0f);
  EXPECT_TRUE(game().STOP);
  EXPECT_TRUE(game().boolIsStage1);  // NEXT_SCENE empty means stage 1
  EXPECT_EQ(store.getInt(keys::unlockStage(1), 0), 1);
}

TEST_F(PlayerTest, NextSceneSelectsTheStageToUnlock) {
  nextScene = "STAGE3";
  play();
  // One pixel short of the goal, so a single stamp completes the stage and also overshoots,
  // without painting the whole mask.
  boy().intTarget = boy().intMaxTarget - 1;
  boy().PointMask({0, 0});
  EXPECT_TRUE(game().boolIsStage3);
  EXPECT_EQ(engine.find("UI_STATUS")->get<engine::Text>()->text, "STAGE 3");
  EXPECT_EQ(store.getInt(keys::unlockStage(3), 0), 1);
}

// Builds the slot text for a w x h test picture: RGBA pixels, encoded as PNG, then as base64.
// Bitmap rows run from the top down, so the rows below h / 2 are the upper, red half.
std::string slotOf(int w, int h) {
  engine::Bitmap img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &img.rgba[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = y < h / 2 ? 255 : 0;  // red top half, blue bottom half
      p[2] = y < h / 2 ? 0 : 255;
      p[3] = 255;
    }
  return engine::base64Encode(peekshot::test::codec().encodePng(img));
}

engine::SpriteRef pictureAfterLoad(PlayerTest& t, engine::Engine& engine) {
  (void)t;
  // The slot is read some frames after the start, so the caller can still change the content key
  // after the first step. Five frames are enough for the load to finish.
  for (int i = 0; i < 5; ++i) engine.step();
  return engine.find("BG_CONTENT")->get<engine::SpriteRenderer>()->sprite;
}

TEST_F(PlayerTest, SlotPictureOfAnyShapeFillsTheWholeOpaquePicture) {
  for (auto [w, h] : {std::pair{3, 40}, {900, 20}, {256, 256}}) {
    // The controller's content draw runs at start, so the slot is chosen by the store.
    store.setString(keys::cameraImage(7), slotOf(w, h));
    open("Stage1");
    engine.step();
    store.setInt(keys::content(1), 7);
    auto picture = pictureAfterLoad(*this, engine);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->region.w, 512);
    EXPECT_EQ(picture->region.h, 512);
    // Texture rows count from the bottom, the reverse of Bitmap, so y = 500 is near the top edge
    // and must be red. A picture loaded upside down would swap the two colours.
    engine::Color top = picture->texture->getPixel(10, 500);
    engine::Color bottom = picture->texture->getPixel(500, 10);
    EXPECT_NEAR(top.r, 1, 0.01) << w << "x" << h;
    EXPECT_NEAR(bottom.b, 1, 0.01) << w << "x" << h;
    EXPECT_EQ(top.a, 1);
  }
}

TEST_F(PlayerTest, EmptyOrBrokenSlotsShowTheBuiltInPicture) {
  auto builtin = assets.builtinSprite("content_default");
  ASSERT_TRUE(builtin);
  for (std::string text : {std::string(), std::string("not base64!"),
                           engine::base64Encode(std::vector<uint8_t>{1, 2, 3})}) {
    store.setString(keys::cameraImage(5), text);
    open("Stage1");
    engine.step();
    store.setInt(keys::content(1), 5);
    EXPECT_EQ(pictureAfterLoad(*this, engine), builtin) << text;
  }
}

// Reads a file's raw bytes into slot text. The check is an EXPECT because ASSERT cannot be used in
// a function that returns a value; a missing file is reported with its path and the test goes on
// with empty bytes.
std::string fileAsSlot(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  return engine::base64Encode(bytes);
}

TEST_F(PlayerTest, ASlotThatDoesNotDecodeSaysWhyInOneLineAndShowsTheBuiltInPicture) {
  const std::string images = std::string(PEEKSHOT_FIXTURES) + "/images/";
  const std::string suite = "/usr/share/doc/libsixel-examples/examples/images/pngsuite/";
  std::vector<uint8_t> wide = peekshot::test::codec().encodePng({2, 2, std::vector<uint8_t>(16)});
  // Bytes 16 to 19 of a PNG are the big-endian width in its header: 0x2328 = 9000. The header
  // checksum is left as it was, so the expected line also shows that the size is judged before the
  // checksum.
  wide[16] = 0, wide[17] = 0, wide[18] = 0x23, wide[19] = 0x28;  // 9000 pixels wide
  struct Case {
    std::string text;
    const char* line;
  } cases[] = {
      {"not base64!", "slot 5: not a picture"},
      {engine::base64Encode(std::vector<uint8_t>{1, 2, 3}), "slot 5: not a picture"},
      {engine::base64Encode(wide), "slot 5: picture too large"},
      // Once hung every stage start: a chunk that claims more bytes than the file has.
      {fileAsSlot(images + "gama_past_end.png"), "slot 5: damaged picture"},
      {fileAsSlot(images + "text_past_end.png"), "slot 5: damaged picture"},
      {fileAsSlot(images + "jpeg_bad_huffman.jpg"), "slot 5: damaged picture"},
      // Broken on purpose in the PNG test suite: a bad checksum, a bad signature.
      {fileAsSlot(suite + "corrupted/xcsn0g01.png"), "slot 5: damaged picture"},
      {fileAsSlot(suite + "corrupted/xs1n0g01.png"), "slot 5: not a picture"},
  };
  auto builtin = assets.builtinSprite("content_default");
  for (const Case& c : cases) {
    store.setString(keys::cameraImage(5), c.text);
    open("Stage1");
    engine.step();
    store.setInt(keys::content(1), 5);
    // Counted after the first frame, so lines logged while the scene opens are left out and the
    // difference is what the slot load wrote.
    size_t before = engine.log().all().size();
    EXPECT_EQ(pictureAfterLoad(*this, engine), builtin) << c.line;
    const auto& log = engine.log().all();
    ASSERT_EQ(log.size(), before + 1) << c.line;
    EXPECT_TRUE(log.back().starts_with(c.line)) << log.back();
  }
}

TEST_F(PlayerTest, AHugeSlotPictureShowsReducedToTheMask) {
  store.setString(keys::cameraImage(9),
                  fileAsSlot(std::string(PEEKSHOT_FIXTURES) + "/images/huge_8192.png"));
  open("Stage1");
  engine.step();
  store.setInt(keys::content(1), 9);
  size_t before = engine.log().all().size();
  auto picture = pictureAfterLoad(*this, engine);
  ASSERT_TRUE(picture);
  // Falling back to the built-in picture would also leave something on screen, so the test rules
  // that out and requires that nothing was logged.
  EXPECT_NE(picture, assets.builtinSprite("content_default"));
  EXPECT_EQ(picture->region.w, 512);
  EXPECT_EQ(engine.log().all().size(), before);
}

}  // namespace
}  // namespace peekshot::game
