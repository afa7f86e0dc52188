/*
 * Tests how WorkerPool and MainThreadQueue hand work over: a job's work function runs on a worker,
 * or inside submit for an inline pool, and its result waits in the queue until a drain on the
 * test's thread runs the done function. Atomics, short polling loops and a gate that holds a
 * worker bring the threads to a known point before a check is made. The queue is declared before
 * the pool in these tests, so the pool is destroyed first.
 */
#include "engine/core/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace peekshot::engine {
namespace {

using namespace std::chrono_literals;

// Drains the queue (as frames do) until `done` holds or a few seconds have passed.
template <class Done>
bool drainUntil(MainThreadQueue& queue, Done done) {
  auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    queue.drain();
    std::this_thread::sleep_for(1ms);
  }
  // Asked once more after the loop, so a condition that came true in the last drain still counts;
  // false means the time ran out.
  return done();
}

// Holds a worker until the test opens it: the test knows what has started and what not.
struct Gate {
  std::promise<void> open;
  // Built from `open`, which therefore has to be declared first: members are initialized in the
  // order they are declared.
  std::shared_future<void> opened = open.get_future().share();
  std::atomic<bool> entered = false;
  auto job() {
    // Captures the gate itself, so the gate must outlive the job. The token is ignored: cancelling
    // does not free a held worker, only opening the gate does.
    return [this](const JobToken&) {
      // Set before the wait, so waitEntered can return while the worker is still held.
      entered = true;
      opened.wait();
    };
  }
  void waitEntered() {
    for (int i = 0; i < 10000 && !entered; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(entered);
  }
};

TEST(WorkerPoolTest, WorkRunsOnAWorkerAndItsResultArrivesOnlyThroughTheQueue) {
  MainThreadQueue queue;
  WorkerPool pool(queue, 2);
  EXPECT_EQ(pool.threadCount(), 2u);
  const std::thread::id main = std::this_thread::get_id();
  std::atomic<bool> worked = false;
  std::thread::id workedOn;
  std::optional<std::string> result;
  std::thread::id doneOn;
  JobHandle job = pool.submit(
      [&](const JobToken&) {
        // A plain variable, written before the atomic `worked`: a thread that has seen `worked` as
        // true may read it without a race.
        workedOn = std::this_thread::get_id();
        worked = true;
        return std::string("decoded");
      },
      [&](std::string r) {
        result = std::move(r);
        doneOn = std::this_thread::get_id();
      });
  // Polls without draining, so the finished result stays in the queue and the checks below see the
  // state between work and delivery.
  for (int i = 0; i < 10000 && !(worked && queue.pending() == 1); ++i)
    std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(worked);
  EXPECT_FALSE(result) << "done runs at a drain, never on the worker";
  // The work is over, yet the handle counts as pending until the result has been delivered.
  EXPECT_TRUE(job.pending());
  ASSERT_TRUE(drainUntil(queue, [&] { return result.has_value(); }));
  EXPECT_EQ(*result, "decoded");
  EXPECT_NE(workedOn, main);
  EXPECT_EQ(doneOn, main);
  EXPECT_FALSE(job.pending());
}

TEST(WorkerPoolTest, AJobCancelledBeforeItStartsNeverRuns) {
  MainThreadQueue queue;
  // With a single worker held at the gate, both jobs submitted below must still be queued when the
  // first is cancelled.
  WorkerPool pool(queue, 1);
  Gate gate;
  pool.submit(gate.job());
  gate.waitEntered();
  std::atomic<bool> ran = false;
  bool delivered = false;
  JobHandle job = pool.submit([&](const JobToken&) { ran = true; }, [&] { delivered = true; });
  // Queued behind the cancelled job on the same worker, so once this one is delivered the worker
  // has already passed the other.
  JobHandle kept = pool.submit([](const JobToken&) { return 7; }, [](int) {});
  job.cancel();
  EXPECT_FALSE(job.pending());
  gate.open.set_value();
  ASSERT_TRUE(drainUntil(queue, [&] { return !kept.pending(); })) << "the next job still runs";
  EXPECT_FALSE(ran);
  EXPECT_FALSE(delivered);
}

TEST(WorkerPoolTest, AJobCancelledWhileItRunsSeesItAndItsResultIsDropped) {
  MainThreadQueue queue;
  WorkerPool pool(queue, 2);
  std::atomic<bool> started = false, sawCancel = false, finished = false;
  bool delivered = false;
  JobHandle job = pool.submit(
      [&](const JobToken& token) {
        started = true;
        while (!token.cancelled()) std::this_thread::sleep_for(1ms);
        sawCancel = true;
        finished = true;
        return 1;
      },
      [&](int) { delivered = true; });
  for (int i = 0; i < 10000 && !started; ++i) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(started);
  job.cancel();
  for (int i = 0; i < 10000 && !finished; ++i) std::this_thread::sleep_for(1ms);
  EXPECT_TRUE(sawCancel);

  // A result that is on its way when the job is cancelled is dropped too.
  std::atomic<bool> done = false;
  JobHandle late = pool.submit(
      [&](const JobToken&) {
        done = true;
        return 2;
      },
      [&](int) { delivered = true; });
  // No drain here, so the result is still in the queue when the job is cancelled.
  for (int i = 0; i < 10000 && !(done && queue.pending() > 0); ++i)
    std::this_thread::sleep_for(1ms);
  late.cancel();
  queue.drain();
  queue.drain();
  EXPECT_FALSE(delivered);
}

TEST(WorkerPoolTest, DestroyingThePoolDropsQueuedJobsJoinsItsWorkersAndDeliversNothing) {
  MainThreadQueue queue;
  std::atomic<int> ran = 0;
  std::atomic<bool> runningSawStop = false;
  int delivered = 0;
  std::vector<JobHandle> jobs;
  Gate gate;
  // Declared outside the block because it has to run on while the pool's destructor blocks, and is
  // joined afterwards.
  std::thread opener;
  {
    WorkerPool pool(queue, 2);
    // A result already in the queue when the pool goes.
    pool.submit([](const JobToken&) { return 1; }, [&](int) { ++delivered; });
    for (int i = 0; i < 10000 && queue.pending() == 0; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(queue.pending(), 1u);
    // One worker waits at the gate, the other runs work that stops when told.
    pool.submit(gate.job());
    gate.waitEntered();
    // Gone before the pool is, so the job may touch it only before its wait loop; `runningSawStop`
    // is written during the destruction and therefore lives outside the block.
    std::atomic<bool> started = false;
    pool.submit([&](const JobToken& token) {
      started = true;
      while (!token.cancelled()) std::this_thread::sleep_for(1ms);
      runningSawStop = true;
    });
    for (int i = 0; i < 10000 && !started; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(started);
    // Both workers are occupied by now, so all 20 stay queued; the two running jobs are not part
    // of that count.
    for (int i = 0; i < 20; ++i)
      jobs.push_back(pool.submit(
          [&](const JobToken&) {
            ++ran;
            return 1;
          },
          [&](int) { ++delivered; }));
    EXPECT_EQ(pool.queued(), 20u);
    // The gate opens while the pool is being destroyed: the destruction waits for it.
    opener = std::thread([&] {
      // The delay gives the block time to end, so the destructor is normally already waiting when
      // the gate opens.
      std::this_thread::sleep_for(50ms);
      gate.open.set_value();
    });
  }
  // Back here only once both workers have stopped.
  EXPECT_TRUE(runningSawStop);
  EXPECT_EQ(ran, 0) << "queued jobs are dropped";
  opener.join();
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(ran, 0) << "no job runs after the pool is gone";
  queue.drain();
  // Covers the result that was already in the queue as well as the 20 dropped jobs.
  EXPECT_EQ(delivered, 0) << "nothing is delivered once the pool is gone";
  for (JobHandle& j : jobs) EXPECT_FALSE(j.pending());
}

TEST(WorkerPoolTest, LowWorkWaitsForNormalWorkAndNeverTakesEveryWorker) {
  MainThreadQueue queue;
  WorkerPool pool(queue, 2);
  Gate lowGate;
  // A long low job occupies the one worker that takes low work …
  pool.submit(lowGate.job(), JobPriority::Low);
  lowGate.waitEntered();
  std::atomic<bool> secondLowRan = false;
  // Stays queued although the second worker is idle, because the first low job is still running.
  pool.submit([&](const JobToken&) { secondLowRan = true; }, JobPriority::Low);
  // … and normal work still runs at once on the other.
  bool normalDone = false;
  pool.submit([](const JobToken&) { return 0; }, [&](int) { normalDone = true; });
  EXPECT_TRUE(drainUntil(queue, [&] { return normalDone; }));
  EXPECT_FALSE(secondLowRan) << "low work runs on one worker, one job at a time";
  lowGate.open.set_value();
  EXPECT_TRUE(drainUntil(queue, [&] { return secondLowRan.load(); }));
}

TEST(WorkerPoolTest, AnInlinePoolWorksAtOnceAndDeliversAtTheNextDrain) {
  MainThreadQueue queue;
  WorkerPool pool(queue, WorkerPool::kInline);
  EXPECT_TRUE(pool.runsInline());
  std::thread::id workedOn;
  int result = 0;
  pool.submit(
      [&](const JobToken&) {
        workedOn = std::this_thread::get_id();
        return 5;
      },
      [&](int r) { result = r; });
  // Checked straight after submit with no waiting, which works only because an inline pool has
  // finished the work by then.
  EXPECT_EQ(workedOn, std::this_thread::get_id());
  EXPECT_EQ(result, 0) << "delivered through the queue, not from submit";
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(result, 5);

  // Cancelled between submit and drain: dropped, as on a worker.
  bool delivered = false;
  // The work has already run inside submit; the cancel can only stop the delivery.
  JobHandle job = pool.submit([](const JobToken&) {}, [&] { delivered = true; });
  job.cancel();
  queue.drain();
  EXPECT_FALSE(delivered);
}

}  // namespace
}  // namespace peekshot::engine
