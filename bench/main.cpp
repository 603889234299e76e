// Runs every workload, repetitions of all of them interleaved, and prints the
// table of medians. Google Benchmark's own flags still work and override the
// defaults below (--benchmark_filter, --benchmark_repetitions, ...).
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>
#include <vector>

#include "figures.h"
#include "peak_rss.h"
#include "workloads.h"

namespace {

// An odd number of repetitions makes the median a measured sample, not the mean of two.
// Interleaving spreads slow spells of the host over the workloads.
const char* const DefaultFlags[] = {
    "--benchmark_repetitions=9",
    "--benchmark_enable_random_interleaving=true",
    "--benchmark_min_time=0.3",
};

// The names are also the keys by which PrintFigures looks up its results, so a workload registered
// under another name would appear as "not run". Arguments after the function are passed on to it
// at each run.
void RegisterWorkloads() {
  benchmark::RegisterBenchmark(WorkloadName::Mix, ProgramOnOurCore, TBenchProgram::Mix, TCorePath::Bus);
  benchmark::RegisterBenchmark(WorkloadName::MixOnHooks, ProgramOnOurCore, TBenchProgram::Mix, TCorePath::Hooks);
  benchmark::RegisterBenchmark(WorkloadName::PeerMix, ProgramOnPeer, TBenchProgram::Mix);
  benchmark::RegisterBenchmark(WorkloadName::Exerciser, ProgramOnOurCore, TBenchProgram::Exerciser, TCorePath::Bus);
  benchmark::RegisterBenchmark(WorkloadName::PeerExerciser, ProgramOnPeer, TBenchProgram::Exerciser);
  benchmark::RegisterBenchmark(WorkloadName::Floor, DispatchFloor);
  benchmark::RegisterBenchmark(WorkloadName::MachineIdle, MachineIdle, TProcessorTiming::Machine);
  benchmark::RegisterBenchmark(WorkloadName::MachineBasic, MachineRunningBasic, TProcessorTiming::Machine);
  benchmark::RegisterBenchmark(WorkloadName::MachineIdleManual, MachineIdle, TProcessorTiming::Manual);
  benchmark::RegisterBenchmark(WorkloadName::MachineBasicManual, MachineRunningBasic, TProcessorTiming::Manual);
  benchmark::RegisterBenchmark(WorkloadName::MachineIdleHeard, MachineIdleHeard);
  benchmark::RegisterBenchmark(WorkloadName::MachineBasicHeard, MachineRunningBasicHeard);
  benchmark::RegisterBenchmark(WorkloadName::TapeSignal, TapeSignal);
  benchmark::RegisterBenchmark(WorkloadName::TapeFastLoad, TapeFastLoad);
  benchmark::RegisterBenchmark(WorkloadName::MachineWatched, MachineIdleWatched);
}

}  // namespace

int main(int argc, char** argv) {
  // This is the child process that HeadlessMachinePeakRssMiB starts. It has to branch off before
  // Google Benchmark parses the arguments, which would reject the option, and before any workload
  // adds to the memory peak.
  if (argc == 2 && std::strcmp(argv[1], PeakRssOption) == 0) return RunMachineForPeakRss();

  std::vector<char*> args{argv[0]};
  // Defaults go before the user's arguments because the last occurrence of a flag wins: a given
  // --benchmark_repetitions=3 follows the 9 and replaces it.
  for (const char* flag : DefaultFlags) args.push_back(const_cast<char*>(flag));
  args.insert(args.end(), argv + 1, argv + argc);
  int count = int(args.size());
  // Initialize removes the flags it knows and lowers the count, so whatever remains after the
  // program name is an unknown argument.
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  RegisterWorkloads();
  TFiguresReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The child that measures memory starts only here, after the last timed run, so it cannot
  // compete with the workloads for the processor.
  PrintFigures(reporter, HeadlessMachinePeakRssMiB(), std::cout);
  benchmark::Shutdown();
  return 0;
}
