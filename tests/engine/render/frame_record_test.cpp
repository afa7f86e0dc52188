#include "engine/render/frame_record.h"

#include <gtest/gtest.h>

#include <functional>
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
  void flush() override { ++flushes; }
  bool keepsFrame() const override { return keeps; }
  bool keeps = true;
  int begins = 0, draws = 0, fills = 0, presents = 0, flushes = 0;
};

struct Scene {
  std::shared_ptr<Texture> picture = std::make_shared<Texture>(4, 4);
  float x = 0;
  bool overlay = false;
  float overlayX = 0;
  std::shared_ptr<Texture> banner = std::make_shared<Texture>(2, 2);

  void frame(FrameRecord& r, const std::function<void()>& beforePresent = {}) {
    r.beginFrame(Color::white());
    r.draw({picture.get(), {0, 0, 4, 4}, {x, 0}, {x + 4, 0}, {x, 4}});
    r.fillRect({0, 0, 10, 10}, Color{0, 0, 0, 0.5f});
    r.endFrame();
    if (overlay)
      r.draw({banner.get(), {0, 0, 2, 2}, {overlayX, 0}, {overlayX + 2, 0}, {overlayX, 2}});
    if (beforePresent) beforePresent();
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

// A window waits for the frame's time between the flush and the present: everything is
// drawn and carried out before it, so the present has nothing left to draw.
TEST(FrameRecord, AFlushLeavesThePresentNothingToDraw) {
  CountingBackend out;
  FrameRecord record(out);
  Scene s;
  s.overlay = true;
  int drawnAtFlush = 0, flushesBefore = 0;
  auto flushFirst = [&] {
    flushesBefore = out.flushes;
    record.flush();
    drawnAtFlush = out.draws + out.fills + out.begins;
  };
  auto check = [&](int flushes) {
    EXPECT_EQ(out.draws + out.fills + out.begins, drawnAtFlush);
    EXPECT_EQ(out.flushes - flushesBefore, flushes);
  };
  s.frame(record, flushFirst);  // the first frame
  check(1);
  s.overlayX = 3;  // only the banner moves over the kept scene: the scene comes back under it
  s.frame(record, flushFirst);
  check(1);
  EXPECT_EQ(out.begins, 2);
  s.frame(record, flushFirst);  // the same frame again: nothing to carry out or show
  check(0);
  EXPECT_EQ(out.presents, 2);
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
