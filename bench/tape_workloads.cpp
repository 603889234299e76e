// The tape deck: a 40 KB CODE block read by the firmware's loader from the
// signal, a frame per iteration, and the same block loaded at once.
#include <exception>
#include <memory>
#include <vector>

#include "headless_spectrum.h"
#include "machine.h"
#include "machine_clock.h"
#include "spectrum_tape.h"
#include "tape_fast_load.h"
#include "workloads.h"

namespace {

constexpr uint16_t BlockSize = 40 * 1024;
constexpr uint16_t LoadAddress = 0x5D00;  // past the system variables, below the stack
constexpr uint16_t ReturnAddress = 0x5B00;  // JR $ in the printer buffer

std::shared_ptr<const TTape> CodeBlockTape() {
  // The .tap block: its length, the flag byte, the data and the checksum.
  const std::size_t length = BlockSize + 2;
  std::vector<uint8_t> tap(2 + length);
  tap[0] = uint8_t(length);
  tap[1] = uint8_t(length >> 8);
  tap[2] = 0xFF;
  uint8_t checksum = tap[2];
  for (uint32_t i = 0; i < BlockSize; ++i) checksum ^= tap[3 + i] = uint8_t(i * 7 + (i >> 9));
  tap.back() = checksum;
  return std::make_shared<const TTape>(DecodeTape(tap, TTapeFormat::Tap, "code.tap"));
}

// The machine at the firmware's prompt, about to enter the loader for the
// block as a program's CALL would, with the tape playing from now.
bool EnterLoader(benchmark::State& state, const std::shared_ptr<const TTape>& tape, uint16_t pc) {
  try {
    RestoreSpectrum(SpectrumAtPrompt());
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return false;
  }
  TZ80Context& c = SpectrumProcessor();
  MachineMemory[ReturnAddress] = 0x18;
  MachineMemory[ReturnAddress + 1] = 0xFE;
  c.SP = uint16_t(c.SP - 2);
  MachineMemory[c.SP] = uint8_t(ReturnAddress);
  MachineMemory[c.SP + 1] = uint8_t(ReturnAddress >> 8);
  c.A = 0xFF;
  c.F = 0x01;  // carry: load
  c.SetDE(BlockSize);
  c.IX = LoadAddress;
  c.PC = pc;
  SpectrumTape().Insert(tape, MachineTime());
  AttachTapeHooks();
  return true;
}

}  // namespace

void TapeSignal(benchmark::State& state) {
  const auto tape = CodeBlockTape();
  SetFastLoading(false);
  if (!EnterLoader(state, tape, FirmwareLoaderEntry)) return;
  for (auto _ : state) {
    RunSpectrumFrames(1);
    if (SpectrumProcessor().PC == ReturnAddress) {
      if (!(SpectrumProcessor().F & 0x01)) state.SkipWithError("the firmware's loader failed");
      EnterLoader(state, tape, FirmwareLoaderEntry);
    }
  }
  EjectTape();
  SetFastLoading(true);
}

void TapeFastLoad(benchmark::State& state) {
  const auto tape = CodeBlockTape();
  // The loader's first byte fetched, as the processor does it: PC past it.
  if (!EnterLoader(state, tape, FirmwareLoaderEntry + 1)) return;
  TZ80Context& c = SpectrumProcessor();
  const TZ80Context entry = c;
  for (auto _ : state) {
    c = entry;
    SpectrumTape().Insert(tape, MachineTime());
    benchmark::DoNotOptimize(c.ReadHook(FirmwareLoaderEntry));
    if (c.IX != LoadAddress + BlockSize) state.SkipWithError("the block was not loaded at once");
  }
  EjectTape();
}
