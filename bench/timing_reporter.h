#pragma once

// The console reporter that also keeps each benchmark's real time per iteration, so a
// program's main can print how two of them compare.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace peekshot::bench {

class TimingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  // The time of a benchmark by its function name, 0 when it did not run.
  double time(const std::string& name) const {
    auto it = m_times.find(name);
    return it == m_times.end() ? 0 : it->second;
  }
  // How many times `slower` takes as long as `faster`; 0 when either is missing.
  double ratio(const std::string& slower, const std::string& faster) const {
    double a = time(faster), b = time(slower);
    return a > 0 && b > 0 ? b / a : 0;
  }

 private:
  std::map<std::string, double> m_times;
};

}  // namespace peekshot::bench
