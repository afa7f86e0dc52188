/*
 * Moves timed jobs from a main-thread list into a mutex-guarded queue that one pool job works
 * through. The list is checked whenever a job is added or the clock is set. The queue is shared,
 * so a worker can still use it after the timer is gone.
 */
#include "os/ads/house_ads_timer.h"

#include <algorithm>

namespace peekshot::os {

using namespace engine;

HouseAdsTimer::~HouseAdsTimer() {
  m_run.cancel();
  // Declared before the lock, so the dropped jobs are destroyed after the mutex is released.
  std::deque<std::function<void()>> dropped;
  std::lock_guard lock(m_line->mutex);
  m_line->closed = true;
  dropped.swap(m_line->jobs);
}

void HouseAdsTimer::after(double delay, std::function<void()> job) {
  m_jobs.push_back({m_now + std::max(0.0, delay), m_next++, std::move(job)});
  handOver();
}

void HouseAdsTimer::setNow(double now) {
  m_now = now;
  handOver();
}

void HouseAdsTimer::handOver() {
  std::vector<Job> due;
  for (auto it = m_jobs.begin(); it != m_jobs.end();) {
    if (it->due <= m_now) {
      due.push_back(std::move(*it));
      it = m_jobs.erase(it);
    } else {
      ++it;
    }
  }
  if (due.empty()) return;
  std::sort(due.begin(), due.end(), [](const Job& a, const Job& b) {
    return a.due < b.due || (a.due == b.due && a.order < b.order);
  });
  {
    std::lock_guard lock(m_line->mutex);
    for (Job& job : due) m_line->jobs.push_back(std::move(job.run));
    // The running flag is cleared under this same mutex, so a worker still marked running will see
    // these jobs.
    if (m_line->running) return;
    m_line->running = true;
  }
  // Submitted outside the lock, which workThrough takes itself if the workers run inline.
  m_run = m_workers.submit([line = m_line](const JobToken& token) { workThrough(*line, token); });
}

void HouseAdsTimer::workThrough(Line& line, const JobToken& token) {
  for (;;) {
    std::function<void()> job;
    {
      std::lock_guard lock(line.mutex);
      if (line.jobs.empty() || line.closed || token.cancelled()) {
        line.running = false;
        return;
      }
      job = std::move(line.jobs.front());
      line.jobs.pop_front();
    }
    job();
  }
}

}  // namespace peekshot::os
