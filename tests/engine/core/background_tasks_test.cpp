/*
 * Checks how background work hands its result back: run() takes a work function and a delivery
 * function, and the delivery waits in a MainThreadQueue until the test's thread drains it. The
 * tests cover work on another thread, an owner destroyed before its work ends, and the inline mode
 * that works on the calling thread.
 */
#include "engine/core/background_tasks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>

namespace peekshot::engine {
namespace {

// Drains the queue until `done` holds or a few seconds have passed.
template <class Done>
bool drainUntil(MainThreadQueue& queue, Done done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    queue.drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Asks once more, so a condition met by the last drain counts even if the deadline has passed.
  return done();
}

TEST(BackgroundTasksTest, WorkRunsElsewhereAndItsResultArrivesThroughTheQueue) {
  MainThreadQueue queue;
  BackgroundTasks tasks(queue);
  const auto main = std::this_thread::get_id();
  std::optional<std::thread::id> workedOn, doneOn;
  int result = 0;
  tasks.run<int>(
      [&] {
        workedOn = std::this_thread::get_id();
        return 42;
      },
      [&](int r) {
        doneOn = std::this_thread::get_id();
        result = r;
      });
  // The delivery writes result last, so once it is non-zero both thread ids are set and can be
  // dereferenced.
  ASSERT_TRUE(drainUntil(queue, [&] { return result != 0; }));
  EXPECT_EQ(result, 42);
  EXPECT_NE(*workedOn, main);
  EXPECT_EQ(*doneOn, main);
}

TEST(BackgroundTasksTest, AnOwnerThatIsGoneGetsNoResultAndIsNotWaitedFor) {
  MainThreadQueue queue;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // Shared and captured by value, because the work outlives the scope that started it.
  auto finished = std::make_shared<std::atomic<bool>>(false);
  bool delivered = false;
  {
    BackgroundTasks tasks(queue);
    tasks.run<int>(
        [released, finished] {
          released.wait();
          finished->store(true);
          return 1;
        },
        [&](int) { delivered = true; });
  }  // destroyed while the work still runs: no wait here
  // The work cannot finish before this line. A destructor that waited for it would therefore block
  // forever above.
  release.set_value();
  ASSERT_TRUE(drainUntil(queue, [&] { return finished->load(); }));
  // finished is set before the work returns, so a wrongly posted result could still be on its way;
  // the pause gives it time to reach the queue.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  queue.drain();
  EXPECT_FALSE(delivered);
}

TEST(BackgroundTasksTest, InlineWorkIsDoneAtOnceAndDeliveredAtTheNextDrain) {
  MainThreadQueue queue;
  BackgroundTasks tasks(queue);
  BackgroundTasks::runInline(true);
  std::optional<std::thread::id> workedOn;
  int result = 0;
  tasks.run<int>(
      [&] {
        workedOn = std::this_thread::get_id();
        return 7;
      },
      [&](int r) { result = r; });
  // The switch is static and outlives this test's objects, so it is turned back off for later
  // tests.
  BackgroundTasks::runInline(false);
  EXPECT_EQ(*workedOn, std::this_thread::get_id());
  EXPECT_EQ(result, 0);
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(result, 7);
}

}  // namespace
}  // namespace peekshot::engine
