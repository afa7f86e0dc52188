#include "engine/render/frame_record.h"

#include <gtest/gtest.h>

#include <memory>

namespace peekshot::engine {
namespace {

// Counts what reaches the output.
class CountingBackend : public RenderBackend {
 public:
  int width() const override { return 100; }
  int height() const override { return 150; }
  void beginFrame(Color) override { ++begins; }
  void draw(const QuadDraw&) override { ++draws; }
  void fillRect(Rect, Color) override { ++fills; }
  bool readPixels(IntRect, std::vector<uint8_t>&) override { return true; }
  void present() override { ++presents; }
  bool keepsFrame() const override { return keeps; }
  bool keeps = true;
  int begins = 0, draws = 0, fills = 0, presents = 0;
};

struct Scene {
  std::shared_ptr<Texture> picture = std::make_shared<Texture>(4, 4);
  float x = 0;
  bool overlay = false;
  float overlayX = 0;
  std::shared_ptr<Texture> banner = std::make_shared<Texture>(2, 2);

  void frame(FrameRecord& r) {
    r.beginFrame(Color::white());
    r.draw({picture.get(), {0, 0, 4, 4}, {x, 0}, {x + 4, 0}, {x, 4}});
    r.fillRect({0, 0, 10, 10}, Color{0, 0, 0, 0.5f});
    r.endFrame();
    if (overlay)
      r.draw({banner.get(), {0, 0, 2, 2}, {overlayX, 0}, {overlayX + 2, 0}, {overlayX, 2}});
    r.present();
  }
};

TEST(FrameRecord, AFrameLikeTheLastIsNeitherDrawnNorPresentedWhileTheOutputKeepsIt) {
  CountingBackend out;
  FrameRecord record(out);
  Scene s;
  s.frame(record);
  EXPECT_EQ(out.begins, 1);
  EXPECT_EQ(out.presents, 1);
  s.frame(record);
  s.frame(record);
  EXPECT_EQ(out.begins, 1);
  EXPECT_EQ(out.draws, 1);
  EXPECT_EQ(out.presents, 1);
  EXPECT_FALSE(record.presented());

  // A move, a changed texture and a lost output each bring one full frame.
  s.x = 1;
  s.frame(record);
  EXPECT_EQ(out.begins, 2);
  s.picture->setPixel(0, 0, Color::white());
  s.picture->apply();
  s.frame(record);
  EXPECT_EQ(out.begins, 3);
  out.keeps = false;
  s.frame(record);
  s.frame(record);
  EXPECT_EQ(out.begins, 5);
  EXPECT_EQ(out.presents, 5);
  EXPECT_TRUE(record.presented());
}

TEST(FrameRecord, AnotherTextureInTheSamePlaceIsAChange) {
  CountingBackend out;
  FrameRecord record(out);
  Scene s;
  s.frame(record);
  s.picture = std::make_shared<Texture>(4, 4);  // same version, maybe the same address
  s.frame(record);
  EXPECT_EQ(out.begins, 2);
}

TEST(FrameRecord, OverlaysOverAKeptFrameAreComparedToo) {
  CountingBackend out;
  FrameRecord record(out);
  Scene s;
  s.overlay = true;
  s.frame(record);
  EXPECT_EQ(out.draws, 2);
  s.frame(record);  // the same scene and the same banner: nothing to do
  EXPECT_EQ(out.presents, 1);
  EXPECT_EQ(out.draws, 2);
  // The banner moves over a still scene: the scene is drawn again under it.
  s.overlayX = 3;
  s.frame(record);
  EXPECT_EQ(out.begins, 2);
  EXPECT_EQ(out.draws, 4);
  EXPECT_EQ(out.presents, 2);
  // The banner goes: the scene alone, once.
  s.overlay = false;
  s.frame(record);
  s.frame(record);
  EXPECT_EQ(out.begins, 3);
  EXPECT_EQ(out.presents, 3);
}

TEST(FrameRecord, AReadOfAKeptFrameUnderAnOverlaySeesTheSceneAlone) {
  CountingBackend out;
  FrameRecord record(out);
  Scene s;
  s.overlay = true;
  s.frame(record);
  // The kept picture has the banner; a read before this frame's overlays draws the scene.
  record.beginFrame(Color::white());
  record.draw({s.picture.get(), {0, 0, 4, 4}, {0, 0}, {4, 0}, {0, 4}});
  record.fillRect({0, 0, 10, 10}, Color{0, 0, 0, 0.5f});
  record.endFrame();
  EXPECT_EQ(out.begins, 1);
  std::vector<uint8_t> rgba;
  record.readPixels({0, 0, 1, 1}, rgba);
  EXPECT_EQ(out.begins, 2);
}

}  // namespace
}  // namespace peekshot::engine
