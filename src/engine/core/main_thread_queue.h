#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace peekshot::engine {

// The one way in from other threads. Camera frames, finished downloads and decodes,
// written capture files and ad events are posted here by whatever thread produced them;
// the engine runs them on the main thread at the start of each frame (step 1 of
// Engine::step), in posting order. Nothing else crosses threads.
class MainThreadQueue {
 public:
  using Task = std::function<void()>;

  // Any thread, at any time. The task runs at the start of the next frame (or of this
  // one, if the drain has not begun yet).
  void post(Task task);
  // Main thread only: runs every task posted before the call; tasks posted while it
  // runs wait for the next drain, so a task that re-posts itself cannot stall a frame.
  // Returns how many ran.
  size_t drain();
  size_t pending() const;

 private:
  mutable std::mutex m_mutex;
  std::vector<Task> m_tasks;
};

}  // namespace peekshot::engine
