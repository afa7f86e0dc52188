/*
 * Producers append under the mutex, while drain swaps out the whole batch and runs it.
 */
#include "engine/core/main_thread_queue.h"

namespace peekshot::engine {

void MainThreadQueue::post(Task task) {
  if (!task) return;
  std::lock_guard lock(m_mutex);
  m_tasks.push_back(std::move(task));
}

size_t MainThreadQueue::drain() {
  std::vector<Task> tasks;
  {
    std::lock_guard lock(m_mutex);
    tasks.swap(m_tasks);
  }
  // No lock is held here, so a task may call post without deadlocking.
  for (Task& task : tasks) task();
  return tasks.size();
}

size_t MainThreadQueue::pending() const {
  std::lock_guard lock(m_mutex);
  return m_tasks.size();
}

}  // namespace peekshot::engine
