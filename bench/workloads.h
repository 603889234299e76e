// The benchmark workloads. Each iteration is one unit of emulated work; the
// "instructions" counter gives the emulated instructions in one iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

inline constexpr const char* InstructionsCounter = "instructions";

namespace WorkloadName {
inline constexpr const char* Mix = "mix/ours";
inline constexpr const char* PeerMix = "mix/z80ex";
inline constexpr const char* Floor = "floor/ours";
inline constexpr const char* MachineIdle = "machine/idle";
inline constexpr const char* MachineBasic = "machine/basic";
}  // namespace WorkloadName

// What the mix program does on our core, found by stepping it one instruction
// per frame.
struct TMixFacts {
  // Instructions as the Z80 executes them: every pass of a repeating block
  // instruction counts as one, as the processor fetches it again for each pass.
  uint64_t Instructions;
  uint32_t TStates;  // what our core charges for the whole program
  uint32_t Fingerprint;
};
const TMixFacts& MixFacts();

// The mix on our core, the whole program as one frame through Z80RunFrame.
void MixOnOurCore(benchmark::State& state);
// The mix on the z80ex library, stepped to its HALT.
void MixOnPeer(benchmark::State& state);
// One frame of 69888 T-states over an address space of NOPs.
void DispatchFloor(benchmark::State& state);
// One frame of the headless Spectrum at the firmware's prompt.
void MachineIdle(benchmark::State& state);
// One frame of the headless Spectrum running a BASIC loop.
void MachineRunningBasic(benchmark::State& state);
