#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/core/main_thread_queue.h"

namespace peekshot::engine {

// Work that must not cost a frame (reading and decoding a file the user handed over) runs
// on a thread of its own; its result reaches the main thread through the main-thread
// queue, where `done` runs. The work itself touches no object and no service. Destroying
// the owner never waits: work still running finishes unseen and its result is dropped.
class BackgroundTasks {
 public:
  explicit BackgroundTasks(MainThreadQueue& queue) : m_state(std::make_shared<State>()) {
    m_state->queue = &queue;
  }
  ~BackgroundTasks() {
    std::lock_guard lock(m_state->mutex);
    m_state->queue = nullptr;
  }
  BackgroundTasks(const BackgroundTasks&) = delete;
  BackgroundTasks& operator=(const BackgroundTasks&) = delete;

  // `work` runs on another thread; `done` later on the main thread, with its result,
  // unless this object is gone by then.
  template <class Result>
  void run(std::function<Result()> work, std::function<void(Result)> done) {
    auto task = [state = m_state, work = std::move(work), done = std::move(done)]() mutable {
      auto result = std::make_shared<Result>(work());
      std::lock_guard lock(state->mutex);
      if (!state->queue) return;
      state->queue->post([state, result, done = std::move(done)] {
        {
          std::lock_guard alive(state->mutex);
          if (!state->queue) return;
        }
        done(std::move(*result));
      });
    };
    if (s_inline)
      task();
    else
      std::thread(std::move(task)).detach();
  }

  // A headless run counts game time in whole frames, not in wall time, so it does the work
  // at once, on the calling thread: its result still arrives through the queue at the next
  // frame, but always at that frame, and the run stays repeatable.
  static void runInline(bool on) { s_inline = on; }

 private:
  struct State {
    std::mutex mutex;
    MainThreadQueue* queue = nullptr;
  };
  std::shared_ptr<State> m_state;
  static inline std::atomic<bool> s_inline = false;
};

}  // namespace peekshot::engine
