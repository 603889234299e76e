#include <gtest/gtest.h>

#include <cstring>

#include "keyboard.h"
#include "machine.h"
#include "machine_clock.h"
#include "machine_test_support.h"

namespace {

using MachineReset = TMachineTest;

bool AllBytesZero(const TZ80Context& context) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&context);
  return std::all_of(bytes, bytes + sizeof context, [](uint8_t b) { return b == 0; });
}

TEST_F(MachineReset, SetsUpTheSpectrumProcessorAndKeepsMemoryAndKeys) {
  FillMemoryWithPattern();
  for (TZ80Context& context : Z80Contexts) std::memset(&context, 0xA5, sizeof context);
  KeyRows = {0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8};
  JoystickState = 0x13;
  const std::vector<uint8_t> memory = Memory;
  const std::array<uint8_t, 8> rows = KeyRows;

  ResetMachine();

  const TZ80Context& c = SpectrumProcessor();
  EXPECT_EQ(&c, &Z80Contexts[0]);
  EXPECT_EQ(c.PC, 0x0000);
  EXPECT_EQ(c.SP, 0xFF00);
  EXPECT_EQ(c.IFF1, 1);
  EXPECT_EQ(c.IFF2, 1);
  EXPECT_EQ(c.IntMode, IntMode0);
  EXPECT_EQ(c.FrameLength, 69888u);
  EXPECT_EQ(c.ReadHook, &SpectrumRead);
  EXPECT_EQ(c.WriteHook, &SpectrumWrite);
  EXPECT_EQ(c.PortOutHook, &SpectrumPortOut);
  EXPECT_EQ(c.PortInHook, &SpectrumPortIn);
  EXPECT_EQ(c.FrameHook, &ScanKeyboard);
  EXPECT_EQ(c.Memory, MachineMemory);
  EXPECT_EQ(c.WriteFloor, 0x0000);
  EXPECT_EQ(c.DirectReadLimit, 0xFFFF);
  // Everything else is zero.
  EXPECT_EQ(c.AF(), 0);
  EXPECT_EQ(c.BC(), 0);
  EXPECT_EQ(c.DE(), 0);
  EXPECT_EQ(c.HL(), 0);
  EXPECT_EQ(c.IX, 0);
  EXPECT_EQ(c.IY, 0);
  EXPECT_EQ(c.AltAF, 0);
  EXPECT_EQ(c.AltBC, 0);
  EXPECT_EQ(c.AltDE, 0);
  EXPECT_EQ(c.AltHL, 0);
  EXPECT_EQ(c.I, 0);
  EXPECT_EQ(c.R, 0);
  EXPECT_EQ(c.Cycles, 0u);
  EXPECT_EQ(c.NmiVector, 0);
  EXPECT_EQ(c.Halted, 0);
  EXPECT_EQ(c.NmiRequest, 0);
  EXPECT_EQ(c.IntBusByte, 0);
  EXPECT_EQ(c.IntAccepted, 0);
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
  std::memcpy(Memory.data(), program, sizeof program);
  RunSpectrumFrame();
  EXPECT_EQ(Memory[0x8000], 1);
  EXPECT_EQ(SpectrumProcessor().IFF1, 0);
  ResetMachine();
  RunSpectrumFrame();
  EXPECT_EQ(Memory[0x8000], 2);
}

}  // namespace
