// Trigger contacts, logic only: N moving boxes of 8 to 24 units, one contact step per
// frame (the moves are included). Two layouts: "spread", a field that grows with N so that
// each box has 64 x 64 units to itself and touches about one other at a time; and "crowded",
// one 1000 x 1000 field for every N, where at 10,000 boxes each touches about four others.
// Prints the time of a step at each N: a linear broadphase keeps the time per box steady.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/timing_reporter.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

namespace {

using namespace peekshot;

// Counts contacts so the dispatch is not optimised away.
class Counter : public engine::Component {
 public:
  int* hits = nullptr;
  void onTriggerEnter2D(engine::Object&) override { ++*hits; }
};

struct Field {
  engine::ServiceSet services;
  engine::StandardEngine engine{services};
  std::vector<engine::Object*> boxes;
  std::vector<engine::Vec2> velocity;
  float side;
  int hits = 0;

  Field(int n, float fieldSide) : side(fieldSide) {
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> pos(0, side), speed(-4, 4), size(8, 24);
    for (int i = 0; i < n; ++i) {
      engine::Object& o = engine.createObject("box");
      o.setLocalPosition({pos(rng), pos(rng), 0});
      o.add<engine::BoxCollider2D>().size = {size(rng), size(rng)};
      o.add<Counter>().hits = &hits;
      engine.initialise(o);
      boxes.push_back(&o);
      velocity.push_back({speed(rng), speed(rng)});
    }
  }
  void frame() {
    for (size_t i = 0; i < boxes.size(); ++i) {
      engine::Vec3 p = boxes[i]->localPosition();
      p.x = std::fmod(p.x + velocity[i].x + side, side);
      p.y = std::fmod(p.y + velocity[i].y + side, side);
      boxes[i]->setLocalPosition(p);
    }
    engine.physics().step();
  }
};

void contacts(benchmark::State& state, int n, float side) {
  Field field(n, side);
  for (int i = 0; i < 10; ++i) field.frame();
  uint64_t tests = field.engine.physics().pairTests();
  for (auto _ : state) field.frame();
  state.counters["pair_tests_per_step"] =
      static_cast<double>(field.engine.physics().pairTests() - tests) /
      static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["touching"] = static_cast<double>(field.engine.physics().touchingCount());
  benchmark::DoNotOptimize(field.hits);
}

constexpr int kSizes[] = {100, 1000, 10000};
constexpr float kCrowdedSide = 1000;

}  // namespace

int main(int argc, char** argv) {
  for (int n : kSizes) {
    float spread = 64 * std::sqrt(static_cast<float>(n));
    benchmark::RegisterBenchmark(("BM_ContactsSpread" + std::to_string(n)).c_str(),
                                 [n, spread](benchmark::State& s) { contacts(s, n, spread); })
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_ContactsCrowded" + std::to_string(n)).c_str(),
                                 [n](benchmark::State& s) { contacts(s, n, kCrowdedSide); })
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::Initialize(&argc, argv);
  peekshot::bench::TimingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("contact step (moves included), per frame:\n");
  for (const char* layout : {"Spread", "Crowded"}) {
    for (int n : kSizes) {
      // In the unit set above.
      double us = reporter.time(std::string("BM_Contacts") + layout + std::to_string(n));
      if (us > 0)
        std::printf("  %-7s N = %5d: %9.3f ms  (%.1f ns per box)\n", layout, n, us / 1e3,
                    us * 1e3 / n);
    }
  }
  return 0;
}
