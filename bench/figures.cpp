/*
 * Gathers timings as Google Benchmark hands them over and turns them into a Markdown table of
 * medians. ReportRuns files samples, instruction counts and failures under the workload's name;
 * the accessors read those maps, and PrintFigures combines them into rates and ratios once the
 * runs are over. A figure that lacks an input stays empty through the arithmetic and is shown as
 * "not run".
 */
#include "figures.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include <unistd.h>

#include "workloads.h"

// Colours only on a terminal, so that the report can be kept in a file.
TFiguresReporter::TFiguresReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

// Samples are appended under the workload's name, so the repetitions of one workload may arrive
// over several calls, mixed with those of others.
void TFiguresReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    const std::string workload = run.run_name.function_name;
    if (run.error_occurred) {
      // A later failure of the same workload replaces the message. One failed repetition is enough
      // to withhold the median, even if others succeeded.
      FailureMessages[workload] = run.error_message;
      continue;
    }
    // Google Benchmark also reports aggregates (mean, median, deviation) over the repetitions;
    // counting them as samples would distort the median. Zero iterations would divide by zero
    // below.
    if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
    // The accumulated time covers all iterations of the run: 0.3 s over 150 iterations is filed as
    // 0.002 s.
    SecondsPerIteration[workload].push_back(run.real_accumulated_time / double(run.iterations));
    if (auto counter = run.counters.find(InstructionsCounter); counter != run.counters.end())
      Instructions[workload] = counter->second.value;
  }
}

std::optional<double> TFiguresReporter::MedianSeconds(const std::string& workload) const {
  const auto found = SecondsPerIteration.find(workload);
  // An entry exists only once a sample has been pushed, so past this line the list is not empty
  // and the indexing below stays in range.
  if (found == SecondsPerIteration.end() || FailureMessages.contains(workload)) return std::nullopt;
  std::vector<double> samples = found->second;
  std::sort(samples.begin(), samples.end());
  const size_t middle = samples.size() / 2;
  // Nine samples give the one at index 4; four give the mean of those at indices 1 and 2.
  return samples.size() % 2 == 1 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

std::optional<double> TFiguresReporter::InstructionsPerIteration(const std::string& workload) const {
  const auto found = Instructions.find(workload);
  if (found == Instructions.end()) return std::nullopt;
  return found->second;
}

int TFiguresReporter::Repetitions(const std::string& workload) const {
  const auto found = SecondsPerIteration.find(workload);
  // Counts the samples kept, so failed repetitions are left out and an unknown workload gives 0.
  return found == SecondsPerIteration.end() ? 0 : int(found->second.size());
}

namespace {

std::string Format(const char* format, double value) {
  // snprintf cuts anything longer than 63 characters instead of writing past the buffer.
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// One line of the table. ValueFormat must hold exactly one conversion for a double, and Target is
// only text: the verdict comes from Meets, so the two have to be changed together. A null Meets
// means no verdict.
struct TRow {
  std::string Figure;
  std::optional<double> Value;
  const char* ValueFormat;
  std::string Target;  // empty when the figure has none
  bool (*Meets)(double value) = nullptr;
};

// Divides the median time of one iteration by the instructions in that iteration: 0.002 s for
// 500,000 instructions is 4 ns each. Both inputs are needed, so a workload without the instruction
// counter gives none.
std::optional<double> NsPerInstruction(const TFiguresReporter& results, const char* workload) {
  const auto seconds = results.MedianSeconds(workload);
  const auto instructions = results.InstructionsPerIteration(workload);
  if (!seconds || !instructions) return std::nullopt;
  return *seconds * 1e9 / *instructions;
}

std::optional<double> Ratio(std::optional<double> numerator, std::optional<double> denominator) {
  if (!numerator || !denominator) return std::nullopt;
  return *numerator / *denominator;
}

// The scale sets the unit of the result. With 1, seconds per frame become frames per second
// (0.0001 gives 10000); with 1e3, nanoseconds per instruction become millions of instructions per
// second (4 gives 250).
std::optional<double> Inverse(std::optional<double> value, double scale) {
  if (!value) return std::nullopt;
  return scale / *value;
}

}  // namespace

void PrintFigures(const TFiguresReporter& results, std::optional<double> peakRssMiB, std::ostream& out) {
  const auto mixNs = NsPerInstruction(results, WorkloadName::Mix);
  const auto peerNs = NsPerInstruction(results, WorkloadName::PeerMix);
  const auto hooksNs = NsPerInstruction(results, WorkloadName::MixOnHooks);
  const auto exerciserNs = NsPerInstruction(results, WorkloadName::Exerciser);
  const auto peerExerciserNs = NsPerInstruction(results, WorkloadName::PeerExerciser);
  const auto floorNs = NsPerInstruction(results, WorkloadName::Floor);
  const auto idleFps = Inverse(results.MedianSeconds(WorkloadName::MachineIdle), 1);
  const auto basicFps = Inverse(results.MedianSeconds(WorkloadName::MachineBasic), 1);
  const auto idleManualFps = Inverse(results.MedianSeconds(WorkloadName::MachineIdleManual), 1);
  const auto basicManualFps = Inverse(results.MedianSeconds(WorkloadName::MachineBasicManual), 1);
  const auto idleHeardFps = Inverse(results.MedianSeconds(WorkloadName::MachineIdleHeard), 1);
  const auto basicHeardFps = Inverse(results.MedianSeconds(WorkloadName::MachineBasicHeard), 1);
  // Takes the frame rate with sound and border divided by the rate without, so 0.90 means a tenth
  // of the speed is lost: 950 against 1000 frames per second gives 0.95 and passes.
  const auto atMostATenth = [](double v) { return v >= 0.90; };
  const auto watchedFps = Inverse(results.MedianSeconds(WorkloadName::MachineWatched), 1);
  // The order here is the order of the printed table. Wall time ratios can use whole iterations
  // because both sides run the same program; the tape row divides by 1e-6 to turn seconds into
  // microseconds.
  const std::vector<TRow> rows = {
      {"Instruction mix: host ns per emulated instruction", mixNs, "%.2f", ""},
      {"Instruction mix: emulated instructions per second", Inverse(mixNs, 1e3), "%.0f M", ""},
      {"The mix on the general core (hooks): host ns per emulated instruction", hooksNs, "%.2f", ""},
      {"Dispatch floor (NOPs): host ns per instruction", floorNs, "%.2f", ""},
      {"Mix ns per instruction / floor ns per instruction", Ratio(mixNs, floorNs), "%.2f", "<= 3",
       [](double v) { return v <= 3.0; }},
      {"z80ex on the same mix: host ns per emulated instruction", peerNs, "%.2f", ""},
      {"Our wall time / z80ex's on the mix", Ratio(results.MedianSeconds(WorkloadName::Mix),
                                                   results.MedianSeconds(WorkloadName::PeerMix)),
       "%.3f", "<= 0.30", [](double v) { return v <= 0.30; }},
      {"Exerciser: host ns per emulated instruction", exerciserNs, "%.2f", ""},
      {"z80ex on the same exerciser: host ns per emulated instruction", peerExerciserNs, "%.2f", ""},
      {"Our wall time / z80ex's on the exerciser", Ratio(results.MedianSeconds(WorkloadName::Exerciser),
                                                         results.MedianSeconds(WorkloadName::PeerExerciser)),
       "%.3f", "<= 0.30", [](double v) { return v <= 0.30; }},
      {"Machine idle at the firmware's prompt: frames per second", idleFps, "%.0f", ""},
      {"Machine running a BASIC loop: frames per second", basicFps, "%.0f", ""},
      {"BASIC loop frames per second / idle frames per second", Ratio(basicFps, idleFps), "%.3f", ""},
      {"The same, Z80 manual timing: idle frames per second", idleManualFps, "%.0f", ""},
      {"The same, Z80 manual timing: BASIC loop frames per second", basicManualFps, "%.0f", ""},
      {"Idle with sound and border: frames per second", idleHeardFps, "%.0f", ""},
      {"BASIC loop with sound and border: frames per second", basicHeardFps, "%.0f", ""},
      {"Idle frames per second with sound and border / without", Ratio(idleHeardFps, idleFps), "%.3f", ">= 0.90",
       atMostATenth},
      {"BASIC loop frames per second with sound and border / without", Ratio(basicHeardFps, basicFps), "%.3f",
       ">= 0.90", atMostATenth},
      {"Tape: a 40 KB block played as a signal into the firmware's loader: frames per second",
       Inverse(results.MedianSeconds(WorkloadName::TapeSignal), 1), "%.0f", ""},
      {"Tape: a 40 KB block loaded at once: microseconds per block",
       Ratio(results.MedianSeconds(WorkloadName::TapeFastLoad), 1e-6), "%.1f", ""},
      {"Machine idle, every instruction watched (--until-pc): frames per second", watchedFps, "%.0f", ""},
      {"Watched idle frames per second / idle frames per second", Ratio(watchedFps, idleFps), "%.3f", ""},
      {"Headless machine: peak resident size (VmHWM)", peakRssMiB, "%.1f MiB", "< 16 MiB",
       [](double v) { return v < 16.0; }},
  };

  // The number of runs is taken from the mix alone, so it reads 0 when a filter leaves that
  // workload out.
  out << "\nMedians of " << results.Repetitions(WorkloadName::Mix) << " runs, workloads alternating; host with "
      << std::thread::hardware_concurrency() << " cores.\n\n";
  out << "| Figure | Median | Target |\n|---|---|---|\n";
  for (const TRow& row : rows) {
    std::string value = row.Value ? Format(row.ValueFormat, *row.Value) : std::string("not run");
    std::string target = row.Target;
    // The verdict uses the unrounded value: 0.3004 is printed as 0.300 yet misses a limit of 0.30.
    // A figure that was not run keeps its target but gets no verdict.
    if (row.Meets && row.Value) target += row.Meets(*row.Value) ? " (met)" : " (MISSED)";
    out << "| " << row.Figure << " | " << value << " | " << target << " |\n";
  }
  for (const auto& [workload, message] : results.Failures()) out << "\nFAILED " << workload << ": " << message << "\n";
}
