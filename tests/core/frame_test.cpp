// The frame loop, the refresh register, HALT, EI and interrupt acceptance.
#include <algorithm>

#include "z80_fixture.h"

namespace {

using Frame = Z80Fixture;

// Drives the core at three levels: whole frames through Z80RunFrame, single steps through Run and
// Step, and interrupt acceptance called directly. A frame runs instructions until Cycles reaches
// FrameLength, calls the frame hook and offers an interrupt at its end. The tests set the
// flip-flops, mode, stack and PC in the context c, then read the outcome back from c, memory and
// the recorded bus accesses. IntAccepted is shared state between acceptances: once set, it blocks
// the next maskable interrupt until something clears it.
constexpr uint8_t Nop = 0x00, Halt = 0x76, Ei = 0xFB, Di = 0xF3, Ret = 0xC9;

// The length is tested after an instruction, not before, so even a frame of length 0 makes
// progress. The flip-flops are cleared so that an interrupt at the frame end cannot move PC.
TEST_F(Frame, LengthZeroRunsExactlyOneInstruction) {
  c.FrameLength = 0;
  c.IFF1 = c.IFF2 = 0;
  Z80RunFrame(1);
  EXPECT_EQ(c.PC, 1);
  EXPECT_EQ(c.Cycles, 4u);
  EXPECT_EQ(FrameHookCalls, 1);
}

TEST_F(Frame, EndsAfterTheInstructionThatReachesTheLengthAndRestartsFromZero) {
  // NOPs until 8, then LD BC,nn (10): the frame of length 15 ends at 18.
  Load(0, {Nop, Nop, 0x01, 0x00, 0x00, Nop});
  c.FrameLength = 15;
  Z80RunFrame(1);
  EXPECT_EQ(c.Cycles, 18u);
  EXPECT_EQ(c.PC, 5);
  // An instruction ending exactly at the length ends the frame.
  c.PC = 0;
  // Cycles still holds 18 here. If the count did not restart, this frame would end after one NOP
  // with PC at 1.
  c.FrameLength = 8;
  Z80RunFrame(1);
  EXPECT_EQ(c.Cycles, 8u);
  EXPECT_EQ(c.PC, 2);
}

TEST_F(Frame, RefreshCountsLowSevenBitsAndKeepsBit7) {
  struct TCase {
    uint8_t Before, After;
  };
  for (TCase t : {TCase{0x7F, 0x00}, TCase{0xFF, 0x80}, TCase{0x00, 0x01}, TCase{0x85, 0x86}}) {
    c.PC = 0;
    c.R = t.Before;
    Run({Nop});
    // Only the low seven bits count: 0xFF goes to 0x80, not 0x00.
    EXPECT_EQ(c.R, t.After);
  }
}

TEST_F(Frame, HaltRepeatsWithoutChangingRUntilInterrupted) {
  Load(0x8000, {Halt});
  c.PC = 0x8000;
  c.R = 0x40;
  c.FrameLength = 10;  // three passes of 4 T-states
  Recording = true;
  Z80RunFrame(1);
  EXPECT_EQ(c.PC, 0x8000);
  EXPECT_EQ(c.Halted, 1);
  EXPECT_EQ(c.R, 0x40);
  EXPECT_EQ(c.Cycles, 12u);
  // Each pass fetches the HALT opcode again, so the three passes show up as three reads although
  // PC and R stand still.
  EXPECT_EQ(AccessesOf(TBusAccess::Read).size(), 3u);
}

TEST_F(Frame, InterruptWhileHaltedReturnsPastTheHalt) {
  Load(0x8000, {Halt});
  c.PC = 0x8000;
  c.SP = 0xF000;
  c.IFF1 = c.IFF2 = 1;
  c.IntMode = IntMode1;
  c.R = 0x10;
  c.FrameLength = 8;
  Z80RunFrame(1);
  EXPECT_EQ(c.PC, 0x0038);
  EXPECT_EQ(c.Halted, 0);
  // The pushed address is the one after the HALT; pushing 0x8000 would make the handler's return
  // halt again.
  EXPECT_EQ(ReadWord<TSpecifiedCore>(c, 0xEFFE), 0x8001);
  EXPECT_EQ(c.R, 0x11);  // the acceptance counts one refresh for leaving the HALT
  EXPECT_EQ(c.IntAccepted, 1);
}

TEST_F(Frame, EnablingEiCountsRAsAWholeByteAndRunsTheNextInstruction) {
  c.R = 0x7E;
  const uint32_t cycles = Run({Ei, Nop});
  // R rises by three over the two instructions, and the step from 0x7F to 0x80 carries into bit 7.
  // Counting in seven bits would give 0x01.
  EXPECT_EQ(c.R, 0x81);
  EXPECT_EQ(cycles, 8u);
  EXPECT_EQ(c.PC, 2);
  EXPECT_EQ(c.IFF1, 1);
  EXPECT_EQ(c.IFF2, 1);
}

TEST_F(Frame, EiWithInterruptsEnabledOnlySetsIff2) {
  c.IFF1 = 1;
  c.IFF2 = 0;
  c.R = 0x7E;
  const uint32_t cycles = Run({Ei, Nop});
  // One step covers the EI alone here. When EI really enables interrupts, as in the test above,
  // the same step also runs the instruction after it.
  EXPECT_EQ(c.PC, 1);
  EXPECT_EQ(cycles, 4u);
  EXPECT_EQ(c.IFF2, 1);
  EXPECT_EQ(c.R, 0x7F);
}

TEST_F(Frame, EiAtTheFrameEndRunsTheNextInstructionBeforeTheInterrupt) {
  // NOP NOP, then EI with Cycles 4 below the length, then RET to 0x9000.
  Load(0, {Nop, Nop, Ei, Ret});
  c.SP = 0xF000;
  Load(0xF000, {0x00, 0x90});
  c.IntMode = IntMode1;
  c.FrameLength = 12;
  Z80RunFrame(1);
  EXPECT_EQ(c.Cycles, 16u);
  EXPECT_EQ(c.PC, 0x0038);
  // RET pops 0x9000 and leaves SP at 0xF002, and the acceptance then pushes that new PC. Had the
  // interrupt come straight after EI, the pushed word would be 3, at 0xEFFE.
  EXPECT_EQ(ReadWord<TSpecifiedCore>(c, c.SP), 0x9000);
}

TEST_F(Frame, ModeTwoReadsTheVectorAtIAndTheBusByte) {
  struct TCase {
    uint8_t I, BusByte;
    uint16_t Vector;
  };
  const TCase cases[] = {{0x3B, 0xFF, 0x3BFF}, {0x3B, 0x40, 0x3B40}, {0x80, 0x00, 0x8000},
                         {0x12, 0x81, 0x1281}, {0xFF, 0xFF, 0xFFFF}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "I " << int(t.I) << ", bus byte " << int(t.BusByte));
    c.IFF1 = c.IFF2 = 1;
    // The acceptance in the previous case set this, and it would block the one below.
    c.IntAccepted = 0;
    c.IntMode = IntMode2;
    c.I = t.I;
    c.IntBusByte = t.BusByte;
    c.SP = 0xF000;
    c.PC = 0x8000;
    c.Cycles = 0;
    Memory[t.Vector] = 0x34;
    Memory[uint16_t(t.Vector + 1)] = 0x12;
    Accesses.clear();
    Z80AcceptInterrupt<TSpecifiedCore>(c);
    EXPECT_EQ(AccessesOf(TBusAccess::Read), (std::vector<TBusAccess>{{TBusAccess::Read, t.Vector, 0x34},
                                                                     {TBusAccess::Read, uint16_t(t.Vector + 1), 0x12}}));
    EXPECT_EQ(c.PC, 0x1234);
    EXPECT_EQ(ReadWord<TSpecifiedCore>(c, c.SP), 0x8000);
    EXPECT_EQ(c.Cycles, 0u);
    // Clearing the vector keeps a later case from finding 0x1234 at a wrong address and passing by
    // accident.
    Memory[t.Vector] = Memory[uint16_t(t.Vector + 1)] = 0;
  }
}

TEST_F(Frame, ModeOneAndUndocumentedModeJumpTo38WithoutCyclesOrRefresh) {
  for (uint16_t mode : {IntMode1, IntModeUndocumented}) {
    c.IFF1 = c.IFF2 = 1;
    c.IntAccepted = 0;
    c.IntMode = mode;
    c.IntBusByte = 0x12;
    c.SP = 0xF000;
    c.PC = 0x8000;
    c.Cycles = 100;
    c.R = 5;
    Z80AcceptInterrupt<TSpecifiedCore>(c);
    EXPECT_EQ(c.PC, 0x0038);
    EXPECT_EQ(ReadWord<TSpecifiedCore>(c, c.SP), 0x8000);
    EXPECT_EQ(c.Cycles, 100u);
    EXPECT_EQ(c.R, 5);
    EXPECT_EQ(c.IFF1 | c.IFF2, 0);
  }
}

// IM 0 runs the bus byte as an opcode; further bytes come from memory at PC.
TEST_F(Frame, ModeZeroExecutesTheBusByteAsAnOpcode) {
  struct TCase {
    uint8_t BusByte;
    uint16_t PC;
    uint32_t Cycles;
    bool Pushed;
  };
  // The bus byte takes the place of the opcode fetch, so PC does not move past it. NOP leaves PC
  // at 0x8000, LD A,n (0x3E) takes 0xA5 from there and ends at 0x8001, and JP nn (0xC3) reads A5
  // 5A as 0x5AA5. The three RST codes push 0x8000 unchanged.
  const TCase cases[] = {
      {0xFF, 0x0038, 11, true}, {0xC7, 0x0000, 11, true}, {0xD7, 0x0010, 11, true},
      {0x00, 0x8000, 4, false}, {0x3E, 0x8001, 7, false}, {0xC3, 0x5AA5, 10, false},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE("bus byte " + Instruction(TOpcodeGroup::Main, t.BusByte));
    c.IFF1 = c.IFF2 = 1;
    c.IntAccepted = 0;
    c.IntMode = IntMode0;
    c.IntBusByte = t.BusByte;
    c.SP = 0xF000;
    c.PC = 0x8000;
    c.Cycles = 0;
    c.R = 0;
    c.A = 0;
    Load(0x8000, {0xA5, 0x5A});
    Z80AcceptInterrupt<TSpecifiedCore>(c);
    EXPECT_EQ(c.PC, t.PC);
    // Mode 0 counts the T-states and the refresh of the opcode it runs, while modes 1 and 2 leave
    // Cycles alone.
    EXPECT_EQ(c.Cycles, t.Cycles);
    EXPECT_EQ(c.R, 1);
    EXPECT_EQ(c.SP, t.Pushed ? 0xEFFE : 0xF000);
    if (t.Pushed) {
      EXPECT_EQ(ReadWord<TSpecifiedCore>(c, c.SP), 0x8000);
    }
    EXPECT_EQ(c.A, t.BusByte == 0x3E ? 0xA5 : 0x00);
    EXPECT_EQ(c.IntAccepted, 1);
  }
}

TEST_F(Frame, MaskableInterruptOnlyWhenTheFlipFlopsAllowIt) {
  for (uint16_t mode : {IntMode0, IntModeUndocumented, IntMode1, IntMode2}) {
    SCOPED_TRACE(::testing::Message() << "IntMode " << mode);
    c.IFF1 = c.IFF2 = 0;
    c.IntAccepted = 0;
    c.IntMode = mode;
    // RST 0 on the bus would move PC and SP in mode 0 if the refusal failed.
    c.IntBusByte = 0xC7;
    c.SP = 0xF000;
    c.PC = 0x8000;
    c.Cycles = 0;
    Accesses.clear();
    Z80AcceptInterrupt<TSpecifiedCore>(c);
    EXPECT_EQ(c.PC, 0x8000);
    EXPECT_EQ(c.SP, 0xF000);
    EXPECT_EQ(c.IntAccepted, 0);
    EXPECT_EQ(c.Cycles, 0u);
    EXPECT_TRUE(Accesses.empty());
  }
}

TEST_F(Frame, AcceptedInterruptBlocksTheNextMaskableOneButNotAnNmi) {
  c.IFF1 = c.IFF2 = 1;
  c.IntMode = IntMode1;
  c.IntAccepted = 1;
  c.PC = 0x8000;
  c.SP = 0xF000;
  Z80AcceptInterrupt<TSpecifiedCore>(c);
  EXPECT_EQ(c.PC, 0x8000);
  // A blocked request leaves the flip-flops set, so the interrupt can still be taken once
  // IntAccepted is cleared.
  EXPECT_EQ(c.IFF1, 1);

  c.NmiRequest = 1;
  c.NmiVector = 0x1234;
  Z80AcceptInterrupt<TSpecifiedCore>(c);
  EXPECT_EQ(c.PC, 0x1234);
  EXPECT_EQ(c.NmiRequest, 0);
  EXPECT_EQ(c.IFF1 | c.IFF2, 0);  // IFF2 does not keep the former IFF1
  EXPECT_EQ(ReadWord<TSpecifiedCore>(c, c.SP), 0x8000);
}

TEST_F(Frame, RetnAfterAnNmiLeavesInterruptsDisabled) {
  c.IFF1 = c.IFF2 = 1;
  c.NmiRequest = 1;
  c.NmiVector = 0x0066;
  c.SP = 0xF000;
  c.PC = 0x8000;
  Load(0x0066, {0xED, 0x45});  // RETN
  Z80AcceptInterrupt<TSpecifiedCore>(c);
  Step();
  EXPECT_EQ(c.PC, 0x8000);
  // RETN restores IFF1 from IFF2, which the NMI has cleared along with IFF1, so the handler has to
  // use EI to get interrupts back.
  EXPECT_EQ(c.IFF1, 0);
}

TEST_F(Frame, InterruptRefusedWhileDisabledWaitsForTheFrameEndAfterPlainEi) {
  c.IntMode = IntMode1;
  c.SP = 0xF000;
  c.FrameLength = 4;
  Load(0, {Nop, Ei, Nop, Nop, Nop, Nop});
  Z80RunFrame(1);  // refused: interrupts disabled
  ASSERT_EQ(c.PC, 1);
  c.FrameLength = 12;
  Z80RunFrame(1);  // EI NOP, NOP: only the frame end takes it
  EXPECT_EQ(c.PC, 0x0038);
  // EI and the two NOPs take 12 T-states and end at 4. An interrupt taken as soon as EI allowed it
  // would have pushed 3.
  EXPECT_EQ(ReadWord<TSpecifiedCore>(c, c.SP), 4);
}

TEST_F(Frame, IndexedEiOffersTheInterruptRightAfterTheNextInstruction) {
  c.IntMode = IntMode1;
  c.SP = 0xF000;
  c.PC = 0x8000;
  Run({0xDD, Ei, Nop, Nop});
  EXPECT_EQ(c.PC, 0x0038);
  // The prefixed EI runs one NOP and accepts the interrupt within the same step, so the second NOP
  // at 0x8003 is still to come. A plain EI leaves the interrupt to the frame end.
  EXPECT_EQ(ReadWord<TSpecifiedCore>(c, c.SP), 0x8003);
  EXPECT_EQ(c.IntAccepted, 1);
  EXPECT_EQ(c.IFF1 | c.IFF2, 0);

  // With interrupts already enabled it only sets IFF2.
  c.PC = 0x8000;
  c.IFF1 = 1;
  c.IFF2 = 0;
  c.IntAccepted = 0;
  Run({0xDD, Ei, Nop});
  EXPECT_EQ(c.PC, 0x8002);
  EXPECT_EQ(c.IFF2, 1);
  EXPECT_EQ(c.IntAccepted, 0);
}

// Stepping one instruction at a time runs the same frames as Z80RunFrame: the
// same bus traffic, registers, frame ends and interrupts, whatever the frame
// length. The program loops over OUT and DJNZ and halts until the IM 1
// interrupt, whose handler enables interrupts again.
TEST_F(Frame, StepsRunTheSameFramesAsWholeFrames) {
  const std::initializer_list<uint8_t> program = {0xED, 0x56, Ei,          // IM 1; EI
                                                  0x06, 0x05,              // LD B,5
                                                  0xD3, 0xFE, 0x3C,        // OUT (FE),A; INC A
                                                  0x10, 0xFB, Halt,        // DJNZ back to OUT; HALT
                                                  0x18, 0xF6};             // JR back to LD B,5
  constexpr int Frames = 12;
  struct TRun {
    std::vector<TBusAccess> Accesses;
    TZ80Context Context;
  };
  const auto start = [&](uint32_t frameLength) {
    SetUp();
    Load(0, program);
    Load(0x0038, {Ei, Ret});
    c.SP = 0xF000;
    c.FrameLength = frameLength;
    // Clearing IntAccepted on each call lets later frames interrupt again; otherwise the first
    // acceptance would block the rest. The hook also counts frames, which is what ends the
    // stepping loop below.
    c.FrameHook = [] {
      ++FrameHookCalls;
      Z80Contexts[0].IntAccepted = 0;
    };
  };
  const auto finish = [&] {
    return TRun{Accesses, c};
  };
  for (uint32_t frameLength : {0u, 23u, 150u}) {
    SCOPED_TRACE(::testing::Message() << "frame length " << frameLength);
    start(frameLength);
    for (int frame = 0; frame < Frames; ++frame) Z80RunFrame(1);
    const TRun whole = finish();

    start(frameLength);
    // Z80StepInstruction reports whether its step ended a frame, so the sum has to match the
    // number of hook calls.
    int frameEnds = 0;
    while (FrameHookCalls < Frames) frameEnds += Z80StepInstruction(1);
    const TRun stepped = finish();

    EXPECT_EQ(frameEnds, Frames);
    EXPECT_EQ(stepped.Accesses, whole.Accesses);
    EXPECT_TRUE(SameContext(stepped.Context, whole.Context));
    // With length 0 every frame end interrupts the handler's own EI; RET.
    if (frameLength != 0) {
      // The HALT sits at 0x000A, so an interrupt that leaves it pushes 0x000B, with the low byte
      // going to 0xEFFE. Finding that write proves that the run got through the HALT and did not
      // just compare two idle loops.
      EXPECT_GT(std::count(whole.Accesses.begin(), whole.Accesses.end(), TBusAccess{TBusAccess::Write, 0xEFFE, 0x0B}),
                0)
          << "no interrupt returned past the HALT";
    }
  }
}

TEST_F(Frame, DiClearsBothFlipFlops) {
  c.IFF1 = c.IFF2 = 1;
  Run({Di});
  EXPECT_EQ(c.IFF1 | c.IFF2, 0);
}

}  // namespace
