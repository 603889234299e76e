// The headless Spectrum, one frame of 69888 T-states per iteration through the
// machine's own run loop.
#include <exception>
#include <memory>
#include <vector>

#include "bordered_screen.h"
#include "headless_spectrum.h"
#include "machine_clock.h"
#include "port_output.h"
#include "sound.h"
#include "workloads.h"

namespace {

constexpr int CheckFrames = 5;
// Of ten frames, the fifth and the tenth are drawn.
constexpr int FramesPerPicture = 5;

// The prepared state, or none (and the workload marked failed) when the
// machine cannot be started.
const TSpectrumState* Prepare(benchmark::State& state, const TSpectrumState& (*prepared)()) {
  // SkipWithError keeps the later loop over the state from running any iteration, so callers can
  // go on to their frame loop after a null result.
  try {
    return &prepared();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return nullptr;
  }
}

void StartIdle(benchmark::State& state, TProcessorTiming timing) {
  if (const TSpectrumState* prompt = Prepare(state, SpectrumAtPrompt)) RestoreSpectrum(*prompt);
  // The timing changes only after the state has been prepared, so a first call boots the firmware
  // under the timing already in force, not the one being measured.
  SetManualTiming(timing == TProcessorTiming::Manual);
}

void StartBasic(benchmark::State& state, TProcessorTiming timing) {
  if (const TSpectrumState* running = Prepare(state, SpectrumRunningBasic)) {
    RestoreSpectrum(*running);
    SetManualTiming(timing == TProcessorTiming::Manual);
    // The loop pokes a changing counter into memory; if the byte is the same after the check
    // frames, the frames to be timed would not be measuring BASIC. These frames run before the
    // timed loop and do not count.
    const uint8_t counter = BasicLoopCounter();
    RunSpectrumFrames(CheckFrames);
    if (BasicLoopCounter() == counter) state.SkipWithError("the BASIC loop is not running");
  }
}

void Frames(benchmark::State& state) {
  for (auto _ : state) RunSpectrumFrames(1);
  // The timing setting outlives the workload and repetitions are interleaved, so manual timing
  // must not leak into whatever runs next.
  SetManualTiming(false);
}

void FramesHeard(benchmark::State& state) {
  TSoundSynthesizer sound;
  std::vector<int16_t> samples;
  const auto screen = std::make_unique<TBorderedScreen>();
  int frame = 0;
  for (auto _ : state) {
    RunSpectrumFrames(1);
    // Clearing keeps the vector's capacity, so later frames can reuse the buffer instead of timing
    // an allocation.
    samples.clear();
    sound.AddFrame(LastFrameOutput(), samples);
    if (++frame % FramesPerPicture == 0) RenderBorderedScreen(LastFrameOutput(), *screen);
    // Makes the samples count as used, so the compiler cannot drop the work that fills them.
    benchmark::DoNotOptimize(samples.data());
  }
}

}  // namespace

void MachineIdle(benchmark::State& state, TProcessorTiming timing) {
  StartIdle(state, timing);
  Frames(state);
}

void MachineRunningBasic(benchmark::State& state, TProcessorTiming timing) {
  StartBasic(state, timing);
  Frames(state);
}

void MachineIdleHeard(benchmark::State& state) {
  StartIdle(state, TProcessorTiming::Machine);
  FramesHeard(state);
}

void MachineRunningBasicHeard(benchmark::State& state) {
  StartBasic(state, TProcessorTiming::Machine);
  FramesHeard(state);
}

void MachineIdleWatched(benchmark::State& state) {
  constexpr uint16_t NeverRun = 0xFFFF;  // the firmware runs no code at the top of RAM
  StartIdle(state, TProcessorTiming::Machine);
  for (auto _ : state) {
    if (RunSpectrumFrameUntil(NeverRun)) {
      state.SkipWithError("the firmware ran the address watched for");
      // A range-based benchmark loop has to be left explicitly after SkipWithError.
      break;
    }
  }
}
