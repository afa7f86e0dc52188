#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/main_thread_queue.h"

namespace peekshot::engine {

// Normal work (a picture the game is about to show, a capture to write) goes before low
// work (pictures decoded ahead for later scenes), which only fills idle time.
enum class JobPriority { Normal, Low };

// The shared state of one job: what its handle, its worker and its delivery look at.
struct JobState {
  std::atomic<bool> cancelled = false;
  std::atomic<bool> started = false;
  std::atomic<bool> delivered = false;
  // False once the pool is going: running work may stop early, nothing is delivered.
  std::shared_ptr<std::atomic<bool>> poolAlive;
};

// What running work may ask: whether its result is still wanted. Long work looks now and
// then and stops early when it is not; short work need not look at all.
class JobToken {
 public:
  explicit JobToken(const JobState& state) : m_state(state) {}
  bool cancelled() const { return m_state.cancelled || !*m_state.poolAlive; }

 private:
  const JobState& m_state;
};

// The submitter's hold on a job. Cancelling is final: a job not started yet never runs;
// one that has started sees its token cancelled and its result is dropped, so its `done`
// never runs. An empty handle (default-made) does nothing.
class JobHandle {
 public:
  JobHandle() = default;
  explicit JobHandle(std::shared_ptr<JobState> state) : m_state(std::move(state)) {}
  void cancel() {
    if (m_state) m_state->cancelled = true;
  }
  // Submitted and neither delivered nor cancelled.
  bool pending() const { return m_state && !m_state->cancelled && !m_state->delivered; }

 private:
  std::shared_ptr<JobState> m_state;
};

// The one way to run work off the main thread: a few worker threads sharing one queue of
// jobs. A job's work runs on a worker and touches no object of the game and no service
// that is not safe from any thread (the image codec is); what it returns reaches the main
// thread through the main-thread queue, where the job's `done` runs with it at the start of
// a frame. The main thread never waits for a worker: it hands work over and takes results
// from the queue.
//
// Destroying the pool cancels every job still queued and joins every worker; a result that
// arrives after that is dropped. The queue must outlive the pool, and whatever the work
// borrows (a codec) must outlive the pool's workers.
//
// An inline pool has no thread: it runs each job's work at once, on the thread that submits
// it, and still delivers the result through the queue at the next drain. A headless run
// counts game time in frames, not in wall time, so it runs inline and stays repeatable.
class WorkerPool {
 public:
  static constexpr unsigned kInline = 0;
  // Two to four, after the machine's cores: the frame keeps a core of its own.
  static unsigned defaultThreads();

  explicit WorkerPool(MainThreadQueue& mainThread, unsigned threads = defaultThreads());
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  bool runsInline() const { return m_threads.empty(); }
  size_t threadCount() const { return m_threads.size(); }
  // Jobs waiting for a worker (not those running).
  size_t queued() const;

  // Any thread. `work(const JobToken&)` runs on a worker; `done(result)` (or `done()` for
  // work that returns nothing) later on the main thread, unless the job was cancelled or
  // the pool is gone by then. `done` may be empty.
  template <class Work, class Done>
  JobHandle submit(Work work, Done done, JobPriority priority = JobPriority::Normal) {
    using Result = std::invoke_result_t<Work&, const JobToken&>;
    auto state = newState();
    MainThreadQueue* queue = &m_mainThread;
    auto run = [state, queue, work = std::move(work),
                done = std::move(done)](const JobToken& token) mutable {
      if constexpr (std::is_void_v<Result>) {
        work(token);
        if constexpr (std::is_same_v<Done, std::nullptr_t>) {
          // Nobody waits for it: nothing crosses to the main thread.
          state->delivered = true;
          return;
        }
        if (token.cancelled()) return;
        queue->post([state, done = std::move(done)]() mutable {
          if (deliverable(*state)) call(done);
        });
      } else {
        auto result = std::make_shared<Result>(work(token));
        if (token.cancelled()) return;
        queue->post([state, result, done = std::move(done)]() mutable {
          if (deliverable(*state)) call(done, std::move(*result));
        });
      }
    };
    enqueue(state, std::move(run), priority);
    return JobHandle(std::move(state));
  }
  // Work whose outcome nobody waits for.
  template <class Work>
  JobHandle submit(Work work, JobPriority priority = JobPriority::Normal) {
    return submit(std::move(work), nullptr, priority);
  }

 private:
  using Run = std::function<void(const JobToken&)>;
  struct Entry {
    std::shared_ptr<JobState> state;
    Run run;
  };

  template <class Done, class... Args>
  static void call(Done& done, Args&&... args) {
    if constexpr (std::is_same_v<Done, std::nullptr_t>) {
      return;
    } else if constexpr (std::is_constructible_v<bool, Done&>) {
      if (done) done(std::forward<Args>(args)...);
    } else {
      done(std::forward<Args>(args)...);
    }
  }
  std::shared_ptr<JobState> newState() const;
  // Main thread, when the result comes: the job counts as delivered unless it was
  // cancelled (or the pool went) first.
  static bool deliverable(JobState& state);
  void enqueue(const std::shared_ptr<JobState>& state, Run run, JobPriority priority);
  void work(bool takesLow);
  static void runEntry(Entry& entry);

  MainThreadQueue& m_mainThread;
  std::shared_ptr<std::atomic<bool>> m_alive;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<Entry> m_normal;
  std::deque<Entry> m_low;
  bool m_stop = false;
  std::vector<std::thread> m_threads;
};

}  // namespace peekshot::engine
