// The machine's hooks: memory with a write-protected ROM, and the ports.
#include <gtest/gtest.h>

#include <cstring>

#include "border.h"
#include "machine.h"
#include "machine_clock.h"
#include "machine_test_support.h"

namespace {

using MachineBus = TMachineTest;

TEST_F(MachineBus, RomIsReadableButWriteProtected) {
  FillMemoryWithPattern();
  const std::vector<uint8_t> before = Memory;
  for (uint16_t address : {0x0000, 0x1234, 0x3FFE, 0x3FFF}) {
    EXPECT_EQ(SpectrumRead(address), before[address]);
    SpectrumWrite(uint8_t(~before[address]), address);
    EXPECT_EQ(Memory[address], before[address]) << std::hex << address;
  }
  for (uint16_t address : {0x4000, 0x5AFF, 0x8000, 0xFFFF}) {
    SpectrumWrite(uint8_t(~before[address]), address);
    EXPECT_EQ(Memory[address], uint8_t(~before[address])) << std::hex << address;
    EXPECT_EQ(SpectrumRead(address), uint8_t(~before[address]));
  }
}

TEST_F(MachineBus, ServesTheProcessorAfterReset) {
  const uint8_t program[] = {
      0x3E, 0x5A,        // LD A,5Ah
      0x32, 0xFF, 0x3F,  // LD (3FFFh),A
      0x32, 0x00, 0x40,  // LD (4000h),A
      0xD3, 0xFE,        // OUT (FEh),A
      0x3E, 0xFD,        // LD A,FDh
      0xDB, 0xFE,        // IN A,(FEh): port FDFE, half-row 1
      0x32, 0x00, 0x80,  // LD (8000h),A
      0xF3,              // DI
      0x76,              // HALT
  };
  std::memcpy(Memory.data(), program, sizeof program);
  Memory[0x3FFF] = 0x11;
  KeyRows[1] = 0xE6;
  RunSpectrumFrame();
  EXPECT_EQ(Memory[0x3FFF], 0x11);
  EXPECT_EQ(Memory[0x4000], 0x5A);
  EXPECT_EQ(Memory[0x8000], 0xE6) << "IN reads the previous sample";
  EXPECT_EQ(KeyRows[1], 0xFF) << "the frame ends with a new sample";
}

struct TPortCase {
  uint16_t Port;
  uint8_t Expected;
};

TEST_F(MachineBus, PortInDecodesHalfRowsAndJoystick) {
  // Every half-row with a different key down; the joystick with right and fire.
  KeyRows = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xFE, 0xFD, 0xFB};
  JoystickState = 0x11;
  const TPortCase cases[] = {
      {0xFEFE, 0xFE}, {0xFDFE, 0xFD}, {0xFBFE, 0xFB}, {0xF7FE, 0xF7},
      {0xEFFE, 0xEF}, {0xDFFE, 0xFE}, {0xBFFE, 0xFD}, {0x7FFE, 0xFB},
      {0xFEFF, 0xFE},  // odd ports read the keyboard too
      {0xFD01, 0xFD},  // any low byte but 1Fh
      {0xFCFE, 0xFC},  // two half-rows ANDed
      {0x00FE, 0xE0},  // all eight
      {0xFFFE, 0xFF},  // no half-row selected
      {0xFF3F, 0xFF},
      {0xFF1F, 0x11},  // the joystick alone
      {0xFE1F, 0x10},  // the joystick ANDed with half-row 0
      {0x001F, 0x00},
  };
  for (const TPortCase& c : cases) {
    EXPECT_EQ(SpectrumPortIn(c.Port), c.Expected) << "port " << std::hex << c.Port;
  }
}

// The ULA takes the border colour from bits 0-2 of an OUT to any even port;
// odd ports leave it alone.
TEST_F(MachineBus, EvenPortsSetTheBorder) {
  struct TOutCase {
    uint16_t Port;
    uint8_t Value;
    uint8_t Border;
  };
  const TOutCase cases[] = {
      {0x00FE, 0x02, 2}, {0xFEFE, 0xFD, 5}, {0x7FFC, 0x07, 7}, {0x0000, 0x18, 0},
      {0x00FF, 0x03, 0}, {0x7FFD, 0x06, 0}, {0x001F, 0x01, 0},
  };
  for (const TOutCase& c : cases) {
    SetBorderColour(0);
    SpectrumPortOut(c.Value, c.Port);
    EXPECT_EQ(BorderColour(), c.Border) << "OUT " << std::hex << int(c.Value) << " to port " << c.Port;
  }
}

TEST_F(MachineBus, PortOutChangesNothingElse) {
  FillMemoryWithPattern();
  KeyRows = {0x1F, 0x2F, 0x3F, 0x4F, 0x5F, 0x6F, 0x7F, 0x8F};
  JoystickState = 0x0A;
  const std::vector<uint8_t> memory = Memory;
  const std::array<uint8_t, 8> rows = KeyRows;
  for (uint16_t port : {0x00FE, 0xFEFE, 0x7FFD, 0x001F, 0xFFFF}) {
    for (uint8_t value : {0x00, 0x07, 0x18, 0xFF}) SpectrumPortOut(value, port);
  }
  EXPECT_EQ(Memory, memory);
  EXPECT_EQ(KeyRows, rows);
  EXPECT_EQ(JoystickState, 0x0A);
}

}  // namespace
