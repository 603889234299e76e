// The benchmark workloads. Each iteration is one unit of emulated work; the
// "instructions" counter gives the emulated instructions in one iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench_program.h"

inline constexpr const char* InstructionsCounter = "instructions";

namespace WorkloadName {
inline constexpr const char* Mix = "mix/ours";
inline constexpr const char* MixOnHooks = "mix/hooks";
inline constexpr const char* PeerMix = "mix/z80ex";
inline constexpr const char* Exerciser = "exerciser/ours";
inline constexpr const char* PeerExerciser = "exerciser/z80ex";
inline constexpr const char* Floor = "floor/ours";
inline constexpr const char* MachineIdle = "machine/idle";
inline constexpr const char* MachineBasic = "machine/basic";
inline constexpr const char* MachineIdleManual = "machine/idle-manual";
inline constexpr const char* MachineBasicManual = "machine/basic-manual";
inline constexpr const char* MachineIdleHeard = "machine/idle+sound+border";
inline constexpr const char* MachineBasicHeard = "machine/basic+sound+border";
inline constexpr const char* TapeSignal = "tape/signal";
inline constexpr const char* TapeFastLoad = "tape/fast-load";
inline constexpr const char* MachineWatched = "machine/idle-watched";
}  // namespace WorkloadName

// What a program does on our core, found by stepping it one instruction per
// frame.
struct TProgramFacts {
  // Instructions as the Z80 executes them: every pass of a repeating block
  // instruction counts as one, as the processor fetches it again for each pass.
  uint64_t Instructions;
  uint32_t TStates;  // what our core charges for the whole program
  TProgramRegisters Registers;
  uint32_t Fingerprint;
};
const TProgramFacts& ProgramFacts(TBenchProgram program);

// Our core compiled for the array's bus (Z80RunFrameOn), or the general core
// reaching the array through its hooks (Z80RunFrame).
enum class TCorePath { Bus, Hooks };

// The program on our core, the whole program as one frame.
void ProgramOnOurCore(benchmark::State& state, TBenchProgram program, TCorePath path);
// The program on the z80ex library, stepped to its HALT.
void ProgramOnPeer(benchmark::State& state, TBenchProgram program);
// One frame of 69888 T-states over an address space of NOPs, on the array's bus.
void DispatchFloor(benchmark::State& state);
// The processor's timing for the machine's frames (machine_clock.h).
enum class TProcessorTiming { Machine, Manual };

// One frame of the headless Spectrum at the firmware's prompt.
void MachineIdle(benchmark::State& state, TProcessorTiming timing);
// One frame of the headless Spectrum running a BASIC loop.
void MachineRunningBasic(benchmark::State& state, TProcessorTiming timing);
// The same frames with what the window adds when sound and border are on: the
// frame's samples, and the bordered picture drawn every fifth frame, as the
// window's 100 ms timer draws it.
void MachineIdleHeard(benchmark::State& state);
void MachineRunningBasicHeard(benchmark::State& state);
// One frame of the firmware's loader reading a 40 KB block from the signal.
void TapeSignal(benchmark::State& state);
// One fast load of the 40 KB block at the firmware loader's entry.
void TapeFastLoad(benchmark::State& state);
// One frame at the prompt run one watched instruction at a time, as the
// runner's --until-pc runs it, for an address the firmware never reaches.
void MachineIdleWatched(benchmark::State& state);
