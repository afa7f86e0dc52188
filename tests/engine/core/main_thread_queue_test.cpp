// Work posted from other threads runs on the main thread, at the start of a frame, in the
// order each thread posted it.
#include "engine/core/main_thread_queue.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/services/service_set.h"
#include "engine/standard_engine.h"

namespace peekshot::engine {
namespace {

// Notes the frame's update, so a test can tell whether posted work ran before it.
struct UpdateMarker : Component {
  std::vector<std::string>* events = nullptr;
  void update() override { events->push_back("update"); }
};

TEST(MainThreadQueue, TasksFromManyThreadsRunOnTheMainThreadInPostingOrderAtFrameStart) {
  ServiceSet services;
  StandardEngine engine(services);
  engine.log().setEcho(false);
  std::vector<std::string> events;
  Object& o = engine.createObject("MARKER");
  o.add<UpdateMarker>().events = &events;
  engine.initialise(o);
  engine.step();
  events.clear();

  constexpr int kThreads = 6, kPerThread = 500;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::map<int, std::vector<int>> seen;  // only touched on the main thread
  int offMain = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i)
        engine.mainThread().post([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMain;
          seen[t].push_back(i);
          if (events.empty() || events.back() != "task") events.push_back("task");
        });
    });
  for (std::thread& th : threads) th.join();
  EXPECT_TRUE(seen.empty()) << "nothing runs before the next frame";

  engine.step();
  EXPECT_EQ(offMain, 0);
  ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads));
  for (auto& [t, order] : seen) {
    ASSERT_EQ(order.size(), static_cast<size_t>(kPerThread)) << "thread " << t;
    for (int i = 0; i < kPerThread; ++i) ASSERT_EQ(order[i], i) << "thread " << t;
  }
  EXPECT_EQ(events, (std::vector<std::string>{"task", "update"}));
}

TEST(MainThreadQueue, ATaskPostedWhileDrainingWaitsForTheNextFrame) {
  MainThreadQueue queue;
  int runs = 0;
  std::function<void()> again = [&] {
    ++runs;
    queue.post(again);
  };
  queue.post(again);
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(queue.pending(), 1u);
}

}  // namespace
}  // namespace peekshot::engine
