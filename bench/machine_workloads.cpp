// The headless Spectrum, one frame of 69888 T-states per iteration through the
// machine's own run loop.
#include <exception>

#include "headless_spectrum.h"
#include "machine_clock.h"
#include "workloads.h"

namespace {

constexpr int CheckFrames = 5;

// The prepared state, or none (and the workload marked failed) when the
// machine cannot be started.
const TSpectrumState* Prepare(benchmark::State& state, const TSpectrumState& (*prepared)()) {
  try {
    return &prepared();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return nullptr;
  }
}

}  // namespace

void MachineIdle(benchmark::State& state, TProcessorTiming timing) {
  if (const TSpectrumState* prompt = Prepare(state, SpectrumAtPrompt)) RestoreSpectrum(*prompt);
  SetManualTiming(timing == TProcessorTiming::Manual);
  for (auto _ : state) RunSpectrumFrames(1);
  SetManualTiming(false);
}

void MachineRunningBasic(benchmark::State& state, TProcessorTiming timing) {
  if (const TSpectrumState* running = Prepare(state, SpectrumRunningBasic)) {
    RestoreSpectrum(*running);
    SetManualTiming(timing == TProcessorTiming::Manual);
    const uint8_t counter = BasicLoopCounter();
    RunSpectrumFrames(CheckFrames);
    if (BasicLoopCounter() == counter) state.SkipWithError("the BASIC loop is not running");
  }
  for (auto _ : state) RunSpectrumFrames(1);
  SetManualTiming(false);
}

void MachineIdleWatched(benchmark::State& state) {
  constexpr uint16_t NeverRun = 0xFFFF;  // the firmware runs no code at the top of RAM
  if (const TSpectrumState* prompt = Prepare(state, SpectrumAtPrompt)) RestoreSpectrum(*prompt);
  for (auto _ : state) {
    if (RunSpectrumFrameUntil(NeverRun)) {
      state.SkipWithError("the firmware ran the address watched for");
      break;
    }
  }
}
