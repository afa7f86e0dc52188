// One engine frame with N moving sprites, each with a trigger box, headless: logic and
// contacts alone, then with software rendering. And the photo-reveal case: a 32 x 32
// brush stroke into a 512 x 512 mask over a 512 x 512 masked picture, per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/engine_components.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/render/render_backend.h"
#include "engine/render/sprite_mask.h"
#include "engine/render/sprite_renderer.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"
#include "os/video/sdl_backend.h"

namespace peekshot::engine {

using namespace os;
namespace {

// Bounces inside the 640 x 960 area.
class Mover : public Component {
 public:
  Vec2 velocity;
  void update() override {
    Vec3 p = object().localPosition();
    p.x += velocity.x;
    p.y += velocity.y;
    if (p.x < -320 || p.x > 320) velocity.x = -velocity.x;
    if (p.y < -480 || p.y > 480) velocity.y = -velocity.y;
    object().setLocalPosition(p);
  }
};

std::shared_ptr<Texture> solidTexture(int w, int h, Color c) {
  auto t = std::make_shared<Texture>(w, h);
  t->fill(c);
  t->apply();
  return t;
}

void populate(Engine& engine, int n) {
  registerEngineComponents(engine.registry());
  SpriteRef sprite = Sprite::create(solidTexture(32, 32, {1, 1, 1, 1}), {0, 0, 32, 32});
  for (int i = 0; i < n; ++i) {
    Object& o = engine.createObject("ACTOR_" + std::to_string(i));
    // Spread over the area on a fixed pattern, so every run does the same work.
    o.setLocalPosition(
        {static_cast<float>((i * 37) % 640 - 320), static_cast<float>((i * 53) % 960 - 480), 0});
    o.add<SpriteRenderer>().sprite = sprite;
    o.add<BoxCollider2D>().size = {32, 32};
    o.add<Mover>().velocity = {static_cast<float>(i % 7) - 3, static_cast<float>(i % 5) - 2};
    engine.initialise(o);
  }
}

void BM_FrameLogicAndContacts(benchmark::State& state) {
  ServiceSet services;
  StandardEngine engine(services);
  populate(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) engine.step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameLogicAndContacts)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithSoftwareRendering(benchmark::State& state) {
  std::string error;
  std::unique_ptr<RenderBackend> backend = createSoftwareBackend(640, 960, &error);
  if (!backend) {
    state.SkipWithError(("no software backend: " + error).c_str());
    return;
  }
  ServiceSet services;
  StandardEngine engine(services, 1, backend.get());
  populate(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) engine.step();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithSoftwareRendering)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole frame with one 32 x 32 reveal in it: recomposing the masked picture must follow
// the stroke, not the picture's size. render_bench times the reveal alone.
void BM_FrameWithMaskReveal(benchmark::State& state) {
  std::string error;
  std::unique_ptr<RenderBackend> backend = createSoftwareBackend(640, 960, &error);
  if (!backend) {
    state.SkipWithError(("no software backend: " + error).c_str());
    return;
  }
  ServiceSet services;
  StandardEngine engine(services, 1, backend.get());
  registerEngineComponents(engine.registry());
  Object& content = engine.createObject("BG_CONTENT");
  content.setLocalScale({1.25f, 1.25f, 1});
  auto& picture = content.add<SpriteRenderer>();
  picture.sprite = Sprite::create(solidTexture(512, 512, {0.2f, 0.6f, 1, 1}), {0, 0, 512, 512});
  picture.maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
  engine.initialise(content);
  auto maskTexture = solidTexture(512, 512, {0, 0, 0, 0});
  Object& mask = engine.createObject("BG_MASK");
  mask.setLocalScale({1.25f, 1.25f, 1});
  mask.add<SpriteMask>().sprite = Sprite::create(maskTexture, {0, 0, 512, 512});
  engine.initialise(mask);
  engine.step();

  uint64_t composedBefore = picture.maskCache()->composedPixels;
  int frame = 0;
  for (auto _ : state) {
    int px = (frame * 13) % 480, py = (frame * 29) % 480;
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) maskTexture->setPixel(px + x, py + y, {1, 1, 1, 1});
    maskTexture->apply();
    engine.step();
    ++frame;
  }
  state.counters["composedPerFrame"] =
      benchmark::Counter(static_cast<double>(picture.maskCache()->composedPixels - composedBefore) /
                         std::max(1, frame));
}
BENCHMARK(BM_FrameWithMaskReveal)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace peekshot::engine

BENCHMARK_MAIN();
