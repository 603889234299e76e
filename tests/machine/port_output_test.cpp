// The ULA's port in time: each frame's writes with their T-states, bounded
// whatever the program does.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine_clock.h"
#include "machine_test_support.h"
#include "port_output.h"

namespace {

class PortOutput : public TMachineTest {
 protected:
  void SetUp() override {
    TMachineTest::SetUp();
    SetOutputLevel(0);
  }
  void Load(const std::vector<uint8_t>& program) { std::memcpy(Memory.data(), program.data(), program.size()); }
  std::vector<TPortWrite> LastWrites() {
    const TFrameOutput frame = LastFrameOutput();
    return {frame.Writes.begin(), frame.Writes.end()};
  }
};

TEST_F(PortOutput, RecordsEachChangeAtTheEndOfItsOut) {
  Load({
      0xF3,              // DI                 4
      0x3E, 0x12,        // LD A,12h           7
      0xD3, 0xFE,        // OUT (FEh),A       11: ends at 22
      0xD3, 0xFE,        // OUT (FEh),A       11: the same level, no change
      0xD3, 0xFF,        // OUT (FFh),A       11: an odd port, not the ULA's
      0x3E, 0xE5,        // LD A,E5h           7: bits 5-7 are not the ULA's
      0x01, 0xFE, 0x00,  // LD BC,00FEh       10
      0xED, 0x79,        // OUT (C),A         12: ends at 73
      0x76,              // HALT
  });
  RunSpectrumFrame();
  const std::vector<TPortWrite> expected = {{22, 0x12}, {73, 0x05}};
  EXPECT_EQ(LastWrites(), expected);
  EXPECT_EQ(LastFrameOutput().StartLevel, 0);
  EXPECT_EQ(OutputLevel(), 0x05);
  RunSpectrumFrame();
  EXPECT_TRUE(LastWrites().empty());
  EXPECT_EQ(LastFrameOutput().StartLevel, 0x05) << "the next frame starts where the program left the port";
}

TEST_F(PortOutput, KeepsEveryChangeOfAProgramThatDoesNothingButOut) {
  // Toggles the loudspeaker with every OUT, 18 T-states apart, for many frames.
  Load({
      0xF3,              // DI
      0x3E, 0x10,        // LD A,10h
      0xD3, 0xFE,        // loop: OUT (FEh),A   11
      0xEE, 0x10,        // XOR 10h              7
      0xC3, 0x03, 0x00,  // JP loop             10
  });
  constexpr uint32_t Period = 11 + 7 + 10;
  for (int frame = 0; frame < 200; ++frame) {
    RunSpectrumFrame();
    const TFrameOutput output = LastFrameOutput();
    ASSERT_GE(output.Writes.size(), SpectrumFrameLength / Period - 1) << "frame " << frame;
    for (std::size_t i = 1; i < output.Writes.size(); ++i) {
      ASSERT_EQ(output.Writes[i].Time - output.Writes[i - 1].Time, Period) << "frame " << frame << ", write " << i;
      ASSERT_NE(output.Writes[i].Level, output.Writes[i - 1].Level);
    }
  }
}

TEST_F(PortOutput, HoldsOneWritePerTStateWhenOutsCostNothing) {
  // DD-prefixed copies of plain instructions take no T-states: the frame runs
  // to its step allowance, tens of thousands of OUTs all at one T-state.
  Load({
      0xF3,              // DI
      0x3E, 0x10,        // LD A,10h
      0xD3, 0xFE,        // OUT (FEh),A: the last costing instruction
      0xDD, 0xD3, 0xFE,  // loop: OUT (FEh),A
      0xDD, 0xEE, 0x03,  // XOR 03h
      0xDD, 0x18, 0xF7,  // JR loop
  });
  for (int frame = 0; frame < 3; ++frame) {
    RunSpectrumFrame();
    EXPECT_LE(LastWrites().size(), 1u) << "frame " << frame;
  }
  // The step allowance ends the frame on the first OUT of a loop pass or the
  // XOR after it; the level in force is whichever came last.
  const uint8_t level = OutputLevel();
  EXPECT_TRUE(level == 0x10 || level == 0x13) << int(level);
}

TEST_F(PortOutput, WritesWithinOneTStateThatEndWhereTheyStartedChangeNothing) {
  Load({
      0xF3,              // DI
      0x3E, 0x17,        // LD A,17h
      0xD3, 0xFE,        // OUT (FEh),A at 22
      0xDD, 0x3E, 0x00,  // LD A,0 (no T-states)
      0xDD, 0xD3, 0xFE,  // OUT (FEh),A at 22
      0xDD, 0x3E, 0x17,  // LD A,17h
      0xDD, 0xD3, 0xFE,  // OUT (FEh),A at 22
      0x3E, 0x02,        // LD A,02h
      0xD3, 0xFE,        // OUT (FEh),A at 40
      0xDD, 0x3E, 0x17,  // LD A,17h
      0xDD, 0xD3, 0xFE,  // OUT (FEh),A at 40: back to the level before
      0x76,              // HALT
  });
  RunSpectrumFrame();
  const std::vector<TPortWrite> expected = {{22, 0x17}};
  EXPECT_EQ(LastWrites(), expected);
}

TEST_F(PortOutput, ASetLevelIsTheLastFrameAndTheNextFrameStart) {
  SetOutputLevel(0xFA);
  EXPECT_EQ(OutputLevel(), 0x1A);
  EXPECT_EQ(LastFrameOutput().StartLevel, 0x1A);
  EXPECT_TRUE(LastWrites().empty());
  Load({0xF3, 0x76});  // DI, HALT
  RunSpectrumFrame();
  EXPECT_EQ(LastFrameOutput().StartLevel, 0x1A);
}

}  // namespace
