#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/core/worker_pool.h"

namespace peekshot::os {

// The house-ads client's timed work. Each job is handed to the run's workers once the
// client's clock has reached its time, earliest first (ties in the order given), and the
// jobs run there one at a time, in that order; they decide what happened and post it to
// the main thread, nothing more. Main thread only, but for what the jobs hold.
class HouseAdsTimer {
 public:
  explicit HouseAdsTimer(engine::WorkerPool& workers) : m_workers(workers) {}
  // Jobs not run yet are dropped; one running finishes unseen.
  ~HouseAdsTimer();
  HouseAdsTimer(const HouseAdsTimer&) = delete;
  HouseAdsTimer& operator=(const HouseAdsTimer&) = delete;

  // `job` runs `delay` seconds of the clock from now (at once for 0).
  void after(double delay, std::function<void()> job);
  // The client's clock moved on: the jobs now due are handed over.
  void setNow(double now);

 private:
  struct Job {
    double due;
    uint64_t order;
    std::function<void()> run;
  };
  // The jobs handed over and not run yet, in order; a single job of the pool works
  // through them.
  struct Line {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    bool running = false;
    bool closed = false;
  };

  void handOver();
  static void workThrough(Line& line, const engine::JobToken& token);

  engine::WorkerPool& m_workers;
  std::vector<Job> m_jobs;
  double m_now = 0;
  uint64_t m_next = 0;
  std::shared_ptr<Line> m_line = std::make_shared<Line>();
  engine::JobHandle m_run;
};

}  // namespace peekshot::os
