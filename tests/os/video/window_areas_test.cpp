#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/frame_record.h"
#include "os/video/sdl_backend.h"

namespace peekshot::os {

using namespace engine;
namespace {

std::shared_ptr<Texture> solid(int w, int h, Color c) {
  auto t = std::make_shared<Texture>(w, h);
  t->fill(c);
  t->apply();
  return t;
}

QuadDraw at(const std::shared_ptr<Texture>& t, float x, float y, bool blend = true) {
  QuadDraw q{
      t.get(), {0, 0, t->width(), t->height()}, {x, y}, {x + t->width(), y}, {x, y + t->height()}};
  q.blend = blend;
  return q;
}

// A software window on SDL's dummy video driver, its picture letterboxed inside it.
class WindowAreas : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("areas", 0, 0, 130, 150, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window) << SDL_GetError();
    std::string error;
    backend = createWindowBackend(window, true, &error);
    ASSERT_TRUE(backend) << error;
    backend->setViewport(10, 15, 100, 120);
    ASSERT_TRUE(backend->drawsAreas());
  }
  void TearDown() override {
    backend.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  void frame(RenderBackend& to, FrameRecord& record) {
    record.beginFrame({0.1f, 0.1f, 0.3f, 1});
    record.draw(at(ground, 0, 30, false));
    record.draw(at(red, redX, 40));
    record.draw(at(grey, 20, 44));
    record.fillRect({0, 0, 100, 10}, {0, 0, 0, 0.5f});
    record.endFrame();
    if (overlay) record.draw(at(banner, overlayX, 2));
    record.present();
    (void)to;
  }
  std::vector<uint8_t> rgb() {
    std::vector<uint8_t> rgba, out;
    EXPECT_TRUE(backend->readPixels({0, 0, 100, 120}, rgba));
    for (size_t i = 0; i < rgba.size(); i += 4) out.insert(out.end(), &rgba[i], &rgba[i] + 3);
    return out;
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<WindowRenderBackend> backend;
  std::shared_ptr<Texture> ground = solid(90, 70, {0.2f, 0.6f, 0.2f, 1});
  std::shared_ptr<Texture> red = solid(10, 10, {1, 0, 0, 1});
  std::shared_ptr<Texture> grey = solid(16, 16, {0.5f, 0.5f, 0.5f, 0.6f});
  std::shared_ptr<Texture> banner = solid(20, 6, {1, 1, 0, 1});
  float redX = 10;
  bool overlay = false;
  float overlayX = 0;
};

// Each frame drawn in parts into the window reads back as the same frame drawn in full.
TEST_F(WindowAreas, AFrameDrawnInPartsMatchesItDrawnInFull) {
  FrameRecord record(*backend);
  frame(*backend, record);
  struct Step {
    const char* what;
    float redX;
    bool overlay;
    float overlayX;
  };
  for (Step s : {Step{"under the grey sprite", 18, false, 0}, Step{"overlay comes", 18, true, 0},
                 Step{"both move", 30, true, 14}, Step{"overlay goes", 30, false, 14},
                 Step{"past the ground's edge", 85, false, 0}}) {
    redX = s.redX;
    overlay = s.overlay;
    overlayX = s.overlayX;
    frame(*backend, record);
    ASSERT_TRUE(record.presented()) << s.what;
    std::vector<uint8_t> parts = rgb();
    backend->loseFrame();  // as a window event would: the next one is drawn in full
    frame(*backend, record);
    EXPECT_EQ(parts, rgb()) << s.what;
  }
}

// A picture turned across the whole output that changes every frame, a see-through overlay
// turned over it and opaque bars over their ends (the camera view): most of the output
// changes, and each frame is drawn in one area where the pictures show between the bars.
// It reads back as the same frame drawn in full, turned by a quarter (the picture then
// covers what is below it) or by less.
TEST_F(WindowAreas, ATurnedPictureChangingUnderBarsMatchesItDrawnInFull) {
  FrameRecord record(*backend);
  auto picture = std::make_shared<Texture>(160, 90, TextureFormat::RGB24);
  auto guide = std::make_shared<Texture>(60, 60);
  for (int i = 0; i < 60; ++i) guide->setPixel(i, i, {1, 1, 1, 0.7f});
  guide->apply();
  auto turned = [](Texture& t, float side, float degrees) {
    // A quarter turn exactly.
    const float a = degrees * 3.14159265f / 180;
    const float c = degrees == 270 ? 0.f : std::cos(a), s = degrees == 270 ? -1.f : std::sin(a);
    const float hw = side / 2 * t.width() / t.height(), hh = side / 2;
    auto p = [&](float x, float y) { return Vec2{50 + x * c - y * s, 60 + x * s + y * c}; };
    QuadDraw q{&t, {0, 0, t.width(), t.height()}, p(-hw, -hh), p(hw, -hh), p(-hw, hh)};
    return q;
  };
  float degrees = 315;
  auto draw = [&] {
    record.beginFrame({0.1f, 0.1f, 0.3f, 1});
    record.fillRect({0, 0, 100, 120}, {0.2f, 0.2f, 0.25f, 1});
    QuadDraw p = turned(*picture, 100, degrees);
    p.blend = false;
    record.draw(p);
    QuadDraw g = turned(*guide, 100, degrees);
    g.tint = {1, 1, 1, 0.8f};
    record.draw(g);
    record.fillRect({0, 0, 100, 10}, {0.2f, 0.2f, 0.25f, 1});  // the bars
    record.fillRect({0, 110, 100, 10}, {0.2f, 0.2f, 0.25f, 1});
    record.endFrame();
    record.present();
  };
  for (int k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    if (k == 3) degrees = 270;
    std::vector<uint8_t> rgba(160 * 90 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4)
      rgba[i] = static_cast<uint8_t>(i * 7 + k * 40), rgba[i + 1] = static_cast<uint8_t>(i / 640),
      rgba[i + 2] = static_cast<uint8_t>(k * 50), rgba[i + 3] = 255;
    picture->assign(160, 90, rgba.data());
    draw();
    ASSERT_TRUE(record.presented());
    std::vector<uint8_t> parts = rgb();
    backend->loseFrame();
    draw();
    EXPECT_EQ(parts, rgb());
  }
}

}  // namespace
}  // namespace peekshot::os
