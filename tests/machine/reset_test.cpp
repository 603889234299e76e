/*
 * Checks which state a reset replaces and which it leaves alone. One test fills the contexts,
 * memory and key state with marker values, resets, and compares each of them with what must
 * follow. The other lets a small program change RAM, resets, and runs it again, so the result
 * depends on both the restart and the kept RAM.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "keyboard.h"
#include "machine.h"
#include "machine_clock.h"
#include "machine_test_support.h"

namespace {

using MachineReset = TMachineTest;

// Goes over the raw bytes, padding included, so a field added to the context is covered with no
// change here.
bool AllBytesZero(const TZ80Context& context) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&context);
  return std::all_of(bytes, bytes + sizeof context, [](uint8_t b) { return b == 0; });
}

TEST_F(MachineReset, SetsUpTheSpectrumProcessorAndKeepsMemoryAndKeys) {
  FillMemoryWithPattern();
  // No byte is left zero, so a field the reset skips cannot pass for a cleared one.
  for (TZ80Context& context : Z80Contexts) std::memset(&context, 0xA5, sizeof context);
  KeyRows = {0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8};
  JoystickState = 0x13;
  const std::vector<uint8_t> memory = Memory;
  const std::array<uint8_t, 8> rows = KeyRows;

  ResetMachine();

  EXPECT_EQ(&SpectrumProcessor(), &Z80Contexts[0]);
  // These fields, and every other one zero.
  TZ80Context expected{};
  expected.PC = 0x0000;
  expected.SP = 0xFF00;
  expected.IFF1 = expected.IFF2 = 1;
  expected.IntMode = IntMode0;
  expected.FrameLength = 69888;
  expected.ReadHook = SpectrumRead;
  expected.WriteHook = SpectrumWrite;
  expected.PortOutHook = SpectrumPortOut;
  expected.PortInHook = SpectrumPortIn;
  expected.FrameHook = ScanKeyboard;
  expected.Memory = MachineMemory;
  expected.WriteFloor = 0x0000;
  expected.DirectReadLimit = 0xFFFF;
  EXPECT_TRUE(SameContext(SpectrumProcessor(), expected));
  for (int n = 2; n <= Z80ContextCount; ++n) EXPECT_TRUE(AllBytesZero(Z80Contexts[n - 1])) << "context " << n;

  EXPECT_EQ(Memory, memory);
  EXPECT_EQ(KeyRows, rows);
  EXPECT_EQ(JoystickState, 0x13);
}

TEST_F(MachineReset, RestartsTheRunningProgramWithRamKept) {
  const uint8_t program[] = {
      0x3A, 0x00, 0x80,  // LD A,(8000h)
      0x3C,              // INC A
      0x32, 0x00, 0x80,  // LD (8000h),A
      0xF3,              // DI
      0x76,              // HALT
  };
  // The program sits at 0000h, where a reset puts PC. Each run adds one to 8000h, then halts with
  // interrupts off, so it counts once per reset: 0, 1, then 2. Had the reset cleared RAM, the
  // second run would give 1 again.
  std::memcpy(Memory.data(), program, sizeof program);
  RunSpectrumFrame();
  EXPECT_EQ(Memory[0x8000], 1);
  EXPECT_EQ(SpectrumProcessor().IFF1, 0);
  ResetMachine();
  RunSpectrumFrame();
  EXPECT_EQ(Memory[0x8000], 2);
}

}  // namespace
