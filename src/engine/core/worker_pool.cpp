#include "engine/core/worker_pool.h"

#include <algorithm>
#if defined(__linux__)
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace peekshot::engine {

unsigned WorkerPool::defaultThreads() {
  return std::clamp(std::thread::hardware_concurrency(), 2u, 4u);
}

WorkerPool::WorkerPool(MainThreadQueue& mainThread, unsigned threads)
    : m_mainThread(mainThread), m_alive(std::make_shared<std::atomic<bool>>(true)) {
  // Every worker runs below the game's thread, so that on a busy machine a decode waits for
  // the frame rather than the frame for a decode. Only the last worker takes low work (after
  // any normal work), lower still: low work never occupies every worker.
  for (unsigned i = 0; i < threads; ++i)
    m_threads.emplace_back([this, low = i + 1 == threads] { work(low); });
}

WorkerPool::~WorkerPool() {
  std::deque<Entry> dropped;
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
    *m_alive = false;
    dropped.swap(m_normal);
    for (Entry& e : m_low) dropped.push_back(std::move(e));
    m_low.clear();
  }
  m_wake.notify_all();
  for (std::thread& t : m_threads) t.join();
  // The queued work is let go here, on the thread that owned the pool.
  for (Entry& e : dropped) e.state->cancelled = true;
}

size_t WorkerPool::queued() const {
  std::lock_guard lock(m_mutex);
  return m_normal.size() + m_low.size();
}

std::shared_ptr<JobState> WorkerPool::newState() const {
  auto state = std::make_shared<JobState>();
  state->poolAlive = m_alive;
  return state;
}

bool WorkerPool::deliverable(JobState& state) {
  if (state.cancelled || !*state.poolAlive) return false;
  state.delivered = true;
  return true;
}

void WorkerPool::enqueue(const std::shared_ptr<JobState>& state, Run run, JobPriority priority) {
  Entry entry{state, std::move(run)};
  if (runsInline()) {
    runEntry(entry);
    return;
  }
  {
    std::lock_guard lock(m_mutex);
    if (m_stop) return;
    (priority == JobPriority::Low ? m_low : m_normal).push_back(std::move(entry));
  }
  // Low work wakes every worker: only the one that takes it must see it.
  if (priority == JobPriority::Low)
    m_wake.notify_all();
  else
    m_wake.notify_one();
}

void WorkerPool::runEntry(Entry& entry) {
  if (entry.state->cancelled || !*entry.state->poolAlive) return;
  entry.state->started = true;
  entry.run(JobToken(*entry.state));
}

void WorkerPool::work(bool takesLow) {
#if defined(__linux__)
  // Below the game's own thread; low work only fills idle time. Named, for a debugger's
  // or a profiler's list of threads.
  pthread_setname_np(pthread_self(), "worker");
  setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), takesLow ? 10 : 5);
#endif
  std::unique_lock lock(m_mutex);
  for (;;) {
    m_wake.wait(lock, [&] { return m_stop || !m_normal.empty() || (takesLow && !m_low.empty()); });
    if (m_stop) return;
    std::deque<Entry>& from = !m_normal.empty() ? m_normal : m_low;
    Entry entry = std::move(from.front());
    from.pop_front();
    lock.unlock();
    runEntry(entry);
    entry = {};  // the work's captures go before the lock is taken again
    lock.lock();
  }
}

}  // namespace peekshot::engine
