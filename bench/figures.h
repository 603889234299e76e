// The table of figures: every repetition of every workload is collected while
// Google Benchmark prints its own report, and the medians are printed at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

class TFiguresReporter : public benchmark::ConsoleReporter {
 public:
  TFiguresReporter();
  void ReportRuns(const std::vector<Run>& runs) override;

  // Median wall seconds per iteration over the repetitions; none if the
  // workload did not run or failed.
  std::optional<double> MedianSeconds(const std::string& workload) const;
  std::optional<double> InstructionsPerIteration(const std::string& workload) const;
  int Repetitions(const std::string& workload) const;
  // The failures reported by workloads, one per workload.
  const std::map<std::string, std::string>& Failures() const { return FailureMessages; }

 private:
  std::map<std::string, std::vector<double>> SecondsPerIteration;
  std::map<std::string, double> Instructions;
  std::map<std::string, std::string> FailureMessages;
};

void PrintFigures(const TFiguresReporter& results, std::optional<double> peakRssMiB, std::ostream& out);
