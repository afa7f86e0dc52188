/*
 * Draws a text component through a whole engine with a software backend, then reads the finished
 * frame back to see where lit pixels fall. SetUp builds the parts in the order they depend on each
 * other: font folder, asset store, backend, engine, canvas and the text below it. Each test then
 * changes the text's fields, steps the engine and counts pixels in world rectangles.
 */
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "os/video/sdl_backend.h"
#include "support/test_codec.h"

namespace peekshot::os {

using namespace engine;
namespace {

namespace fs = std::filesystem;

// Texts drawn for real: a software backend and an asset folder holding the UI font.
class TextDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::path font;
    for (const char* p : {PEEKSHOT_SOURCE_ASSETS "/fonts/DejaVuSans-Bold.ttf",
                          "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})
      if (fs::exists(p)) font = p;
    if (font.empty()) GTEST_SKIP() << "no DejaVuSans-Bold.ttf in the assets or the system fonts";
    // The process id keeps test programs running at the same time out of each other's folders.
    root = fs::temp_directory_path() / ("peekshot-text-" + std::to_string(::getpid()));
    fs::create_directories(root / "fonts");
    fs::copy_file(font, root / "fonts/DejaVuSans-Bold.ttf", fs::copy_options::overwrite_existing);
    assets = std::make_unique<AssetStore>(root.string(), nullptr, &test::codec());
    std::string error;
    backend = createSoftwareBackend(640, 960, &error);
    ASSERT_TRUE(backend) << error;
    engine = std::make_unique<StandardEngine>(services.assets(*assets).text(test::text()), 1,
                                              backend.get());
    engine->log().setEcho(false);
    Object& canvas = engine->createObject("CANVAS");
    canvas.add<Canvas>();
    engine->initialise(canvas);
    Object& o = engine->createObject("UI_STATUS");
    o.setParent(&canvas, false);
    o.add<RectTransform>().size = {200, 100};  // x -100..100, y -50..50
    text = &o.add<Text>();
    text->text = "MM";
    text->fontSize = 20;
    text->color = {1, 1, 0, 1};
    engine->initialise(o);
  }
  void TearDown() override {
    // The engine goes first because it was given plain pointers to the backend and the assets. The
    // root is empty when SetUp skipped the test, and then there is nothing to remove.
    engine.reset();
    if (!root.empty()) fs::remove_all(root);
  }
  // Lit pixels in a world rectangle of the finished frame.
  int inkIn(Rect world) {
    std::vector<uint8_t> px;
    // The world origin is the centre of the 640 by 960 frame and y points up, while pixel rows
    // count down from the top. The world rectangle {-100, 20, 60, 30} starts at pixel x 320 - 100
    // = 220 and y 480 - 20 - 30 = 430.
    IntRect r{static_cast<int>(320 + world.x), static_cast<int>(480 - world.y - world.h),
              static_cast<int>(world.w), static_cast<int>(world.h)};
    EXPECT_TRUE(engine->renderer()->readPixels(r, px));
    // The text is yellow, so a lit pixel is one with both red and green above half; blue is not
    // looked at.
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4)
      if (px[i] > 128 && px[i + 1] > 128) ++n;
    return n;
  }

  fs::path root;
  std::unique_ptr<AssetStore> assets;
  std::unique_ptr<RenderBackend> backend;
  ServiceSet services;
  std::unique_ptr<Engine> engine;
  Text* text = nullptr;
};

TEST_F(TextDrawTest, AlignmentPlacesTheTextInItsRectangle) {
  const Rect upperLeft{-100, 20, 60, 30}, lowerRight{40, -50, 60, 30}, outside{-100, 55, 200, 40};
  engine->step();
  EXPECT_GT(inkIn(upperLeft), 20);
  EXPECT_EQ(inkIn(lowerRight), 0);

  text->alignment = TextAnchor::LowerRight;
  engine->step();
  EXPECT_EQ(inkIn(upperLeft), 0);
  EXPECT_GT(inkIn(lowerRight), 20);
  EXPECT_EQ(inkIn(outside), 0);
}

TEST_F(TextDrawTest, AMissingFontIsReportedOnceAndDrawsNothing) {
  text->font.path = "fonts/none.ttf";
  for (int i = 0; i < 3; ++i) {
    // A new string each frame keeps an unchanged text from hiding repeated reports: the missing
    // font matters in all three frames but may be logged once.
    text->text = "frame " + std::to_string(i);
    engine->step();
  }
  int reports = 0;
  for (const std::string& line : engine->log().all())
    if (line.find("fonts/none.ttf") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(inkIn({-100, -50, 200, 100}), 0);
}

}  // namespace
}  // namespace peekshot::os
