// Whatever the memory holds, a frame returns after bounded host work and the
// host stack does not grow with the guest's prefix chains.
#include <algorithm>
#include <cstdint>

#include "z80_fixture.h"

namespace {

class Termination : public Z80Fixture {
 protected:
  static inline uintptr_t DeepestFrame = UINTPTR_MAX;

  void SetUp() override {
    Z80Fixture::SetUp();
    Recording = false;
    DeepestFrame = UINTPTR_MAX;
    c.ReadHook = [](uint16_t address) {
      DeepestFrame = std::min(DeepestFrame, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
      return Memory[address];
    };
  }

  // Runs one frame; returns how far below this function's frame the stack went.
  uintptr_t RunFrameMeasuringStack() {
    const uintptr_t top = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    Z80RunFrame(1);
    return top - DeepestFrame;
  }

  static void Fill(std::initializer_list<uint8_t> pattern) {
    for (size_t i = 0; i < Memory.size(); ++i) Memory[i] = pattern.begin()[i % pattern.size()];
  }
};

constexpr uintptr_t StackBound = 64 * 1024;  // a recursion per prefix byte would take megabytes

TEST_F(Termination, AddressSpaceOfPrefixBytesWithPcWrapping) {
  const std::initializer_list<uint8_t> patterns[] = {{0xDD}, {0xFD}, {0xED}, {0xDD, 0xFD}, {0xDD, 0xED}, {0xFD, 0xED}};
  for (const auto& pattern : patterns) {
    SCOPED_TRACE("memory filled with " + Hex(TBytes(pattern)));
    Fill(pattern);
    c.PC = 0;
    c.Cycles = 0;
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_LT(RunFrameMeasuringStack(), StackBound);
      EXPECT_EQ(c.Cycles, 0u);
    }
    EXPECT_EQ(FrameHookCalls % 3, 0);
  }
  EXPECT_EQ(FrameHookCalls, 18);
}

TEST_F(Termination, LoopOfZeroCostInstructions) {
  Load(0x8000, {0xDD, 0x18, 0xFD});  // JR back to its own prefix, 0 T-states
  c.PC = 0x8000;
  c.IFF1 = c.IFF2 = 1;
  c.IntMode = IntMode1;
  c.SP = 0xF000;
  EXPECT_LT(RunFrameMeasuringStack(), StackBound);
  EXPECT_EQ(FrameHookCalls, 1);
  EXPECT_EQ(c.Cycles, 0u);
  // The frame still ends with the interrupt offer.
  EXPECT_EQ(c.PC, 0x0038);
  EXPECT_EQ(ReadWord<TSpecifiedCore>(c, c.SP), 0x8000);
}

TEST_F(Termination, ChainsOfEnablingInstructions) {
  const std::initializer_list<uint8_t> patterns[] = {{0xFB}, {0xDD, 0xFB}, {0xF3, 0xFB}, {0xF3, 0xDD, 0xFB},
                                                     {0xFD, 0xFB, 0xDD}};
  for (const auto& pattern : patterns) {
    SCOPED_TRACE("memory filled with " + Hex(TBytes(pattern)));
    Fill(pattern);
    c.PC = 0;
    c.SP = 0x0000;
    c.IFF1 = c.IFF2 = 0;
    c.IntMode = IntMode0;
    c.IntBusByte = 0xFB;  // even the interrupt's own opcode is EI
    for (int frame = 0; frame < 3; ++frame) {
      c.IntAccepted = 0;
      EXPECT_LT(RunFrameMeasuringStack(), StackBound);
    }
  }
}

TEST_F(Termination, FramesOfCostingInstructionsAreNotCut) {
  // 69888 / 4 NOPs exactly, and HALT for a whole frame.
  c.FrameLength = 69888;
  Z80RunFrame(1);
  EXPECT_EQ(c.Cycles, 69888u);
  EXPECT_EQ(c.PC, 69888 / 4);
  Fill({0x76});
  c.PC = 0x1234;
  c.FrameLength = 1u << 20;
  Z80RunFrame(1);
  EXPECT_EQ(c.Cycles, 1u << 20);
  EXPECT_EQ(c.PC, 0x1234);
}

TEST_F(Termination, ChainCutAtTheFrameAllowanceGoesOnInTheNextFrame) {
  // With FrameLength 0 a frame dispatches DD DD and then 65536 chained bytes:
  // on an address space of DD bytes each frame moves PC and R on by 65538.
  Fill({0xDD});
  c.FrameLength = 0;
  c.PC = 0;
  c.R = 0;
  for (int frame = 1; frame <= 3; ++frame) {
    Z80RunFrame(1);
    EXPECT_EQ(c.PC, 2 * frame);
    EXPECT_EQ(c.R, 2 * frame);
  }
  // The next frame's chain ends in LD IX,nn and runs it as the DD form.
  Load(0x0010, {0x21, 0x34, 0x12});
  Z80RunFrame(1);
  EXPECT_EQ(c.IX, 0x1234);
  EXPECT_EQ(c.HL(), 0);
  EXPECT_EQ(c.PC, 0x0013);
  EXPECT_EQ(c.Cycles, 14u);
}

}  // namespace
