#pragma once

// The console reporter that also keeps each benchmark's real time per iteration, so a
// program's main can print how two of them compare. Under --benchmark_repetitions a
// benchmark's time is the median of its repetitions (the statistics rows the library adds
// — mean, median, stddev, cv — are never taken for a time themselves).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace peekshot::bench {

class TimingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      Times& t = m_times[run.run_name.function_name];
      if (run.run_type == Run::RT_Iteration)
        t.repetitions.push_back(run.GetAdjustedRealTime());
      else if (run.aggregate_name == "median")
        t.median = run.GetAdjustedRealTime();  // the only row left with aggregates only
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of a benchmark by its function name, in its own unit; 0 when it did not run.
  double time(const std::string& name) const {
    auto it = m_times.find(name);
    return it == m_times.end() ? 0 : it->second.value();
  }
  // How many times `slower` takes as long as `faster`; 0 when either is missing.
  double ratio(const std::string& slower, const std::string& faster) const {
    double a = time(faster), b = time(slower);
    return a > 0 && b > 0 ? b / a : 0;
  }
  // Every benchmark that ran, by function name, with its time.
  std::map<std::string, double> times() const {
    std::map<std::string, double> out;
    for (const auto& [name, t] : m_times)
      if (double v = t.value(); v > 0) out[name] = v;
    return out;
  }

 private:
  struct Times {
    std::vector<double> repetitions;
    double median = 0;
    double value() const {
      if (repetitions.empty()) return median;
      std::vector<double> sorted = repetitions;
      std::sort(sorted.begin(), sorted.end());
      size_t n = sorted.size();
      return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }
  };
  std::map<std::string, Times> m_times;
};

}  // namespace peekshot::bench
