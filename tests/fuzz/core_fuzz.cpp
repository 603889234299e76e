// Runs arbitrary bytes as a program from an arbitrary processor state: the
// input sets every field of a context, then fills the whole 64 KiB address
// space, and a few frames run on array hooks. Every frame must come back
// (the frame's bounded allowance of steps), with no sanitizer report.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_input.h"
#include "z80.h"

namespace {

constexpr int FramesPerInput = 3;
// Keeps one frame cheap enough for millions of runs.
constexpr uint32_t FrameLengthCap = 20000;

std::array<uint8_t, 0x10000> AddressSpace;
uint8_t PortSeed;
uint8_t FrameHookActions;
int FrameHookCalls;
TZ80Context* Running;

enum : uint8_t { ClearIntAccepted = 0x01, RaiseNmi = 0x02 };

uint8_t ReadArray(uint16_t address) { return AddressSpace[address]; }
void WriteArray(uint8_t value, uint16_t address) { AddressSpace[address] = value; }
uint8_t PortInArray(uint16_t port) { return uint8_t(PortSeed ^ port ^ (port >> 8)); }
void PortOutArray(uint8_t, uint16_t) {}

// Stands in for a machine's end-of-frame work: it may let the next maskable
// interrupt through and may raise a non-maskable one.
void FrameArray() {
  ++FrameHookCalls;
  if (FrameHookActions & ClearIntAccepted) Running->IntAccepted = 0;
  if (FrameHookActions & RaiseNmi) Running->NmiRequest = 1;
}

void SetContext(TZ80Context& c, TFuzzInput& input) {
  c.F = input.Byte();
  c.A = input.Byte();
  c.C = input.Byte();
  c.B = input.Byte();
  c.E = input.Byte();
  c.D = input.Byte();
  c.L = input.Byte();
  c.H = input.Byte();
  c.IX = input.Word();
  c.IY = input.Word();
  c.PC = input.Word();
  c.SP = input.Word();
  c.AltAF = input.Word();
  c.AltBC = input.Word();
  c.AltDE = input.Word();
  c.AltHL = input.Word();
  c.IFF1 = input.Byte();
  c.IFF2 = input.Byte();
  c.I = input.Byte();
  c.R = input.Byte();
  c.WriteFloor = input.Word();
  c.DirectReadLimit = input.Word();
  c.Cycles = input.Long();
  c.FrameLength = input.Long() % FrameLengthCap;
  c.NmiVector = input.Word();
  c.Halted = input.Word();
  c.IntMode = input.Word();
  c.NmiRequest = input.Word();
  c.IntBusByte = input.Byte();
  c.IntAccepted = input.Byte();
  c.Memory = AddressSpace.data();
  c.ReadHook = ReadArray;
  c.WriteHook = WriteArray;
  c.PortOutHook = PortOutArray;
  c.PortInHook = PortInArray;
  c.FrameHook = FrameArray;
}

// The bytes after the context, repeated to fill the address space, so that a
// short input is a dense program (and a single byte fills all of memory).
void FillAddressSpace(const uint8_t* bytes, std::size_t size) {
  if (size == 0) {
    AddressSpace.fill(0);
    return;
  }
  std::size_t filled = std::min(size, AddressSpace.size());
  std::memcpy(AddressSpace.data(), bytes, filled);
  while (filled < AddressSpace.size()) {
    const std::size_t chunk = std::min(filled, AddressSpace.size() - filled);
    std::memcpy(AddressSpace.data() + filled, AddressSpace.data(), chunk);
    filled += chunk;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  TFuzzInput input(data, size);
  const uint16_t contextNumber = uint16_t(1 + input.Byte() % Z80ContextCount);
  PortSeed = input.Byte();
  FrameHookActions = input.Byte();
  TZ80Context& c = Z80Contexts[contextNumber - 1];
  Running = &c;
  SetContext(c, input);
  FillAddressSpace(input.Rest(), input.RestSize());

  FrameHookCalls = 0;
  for (int frame = 0; frame < FramesPerInput; ++frame) Z80RunFrame(contextNumber);
  // Each frame ends through its end-of-frame step, exactly once.
  if (FrameHookCalls != FramesPerInput) std::abort();
  return 0;
}
