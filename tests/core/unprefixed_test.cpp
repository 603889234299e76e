// The unprefixed instructions: operands, bus traffic, wrapping and T-states.
#include "z80_fixture.h"

namespace {

using Unprefixed = Z80Fixture;

// The displacement is signed and counts from the address after the instruction: 0x8002 - 2 =
// 0x8000. The 7 T-states are the machine's timing, in which a jump taken costs no more than one
// that is not.
TEST_F(Unprefixed, RelativeJumps) {
  c.PC = 0x8000;
  EXPECT_EQ(Run({0x18, 0xFE}), 7u);  // JR to itself
  EXPECT_EQ(c.PC, 0x8000);
  c.PC = 0xFFFE;
  Load(0xFFFE, {0x18, 0x05});  // PC after the displacement is 0x0000
  Step();
  EXPECT_EQ(c.PC, 0x0005);
}

// B is decremented before it is tested, so 1 becomes 0 and falls through, while 0 wraps to 0xFF
// and jumps to 0x8002 + 0x10 = 0x8012. On falling through, PC moves past the displacement without
// a bus read.
TEST_F(Unprefixed, DjnzSkipsItsDisplacementAtZero) {
  c.PC = 0x8000;
  c.B = 1;
  EXPECT_EQ(Run({0x10, 0x10}), 8u);
  EXPECT_EQ(c.B, 0);
  EXPECT_EQ(c.PC, 0x8002);
  EXPECT_EQ(Accesses.size(), 1u);  // the opcode only
  c.PC = 0x8000;
  c.B = 0;
  Run({0x10, 0x10});
  EXPECT_EQ(c.B, 0xFF);
  EXPECT_EQ(c.PC, 0x8012);
}

// F in each case holds the flags under which the condition fails. Cycles is a single figure
// because the machine's timing charges the same either way.
TEST_F(Unprefixed, ConditionsNotTakenReadNoOperand) {
  struct TCase {
    TBytes Code;
    uint8_t F;
    uint16_t TakenPC, NotTakenPC;
    uint32_t Cycles;
  };
  const TCase cases[] = {
      {{0xC2, 0x34, 0x12}, FlagZ, 0x1234, 0x8003, 10},
      {{0xDA, 0x34, 0x12}, 0, 0x1234, 0x8003, 10},
      {{0xEA, 0x34, 0x12}, 0, 0x1234, 0x8003, 10},
      {{0xFA, 0x34, 0x12}, 0, 0x1234, 0x8003, 10},
      {{0xCC, 0x34, 0x12}, 0, 0x1234, 0x8003, 10},
      {{0xE4, 0x34, 0x12}, FlagPV, 0x1234, 0x8003, 10},
      {{0x30, 0x10}, FlagC, 0x8012, 0x8002, 7},
      {{0x28, 0x10}, 0, 0x8012, 0x8002, 7},
      {{0xF0}, FlagS, 0x4321, 0x8001, 5},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(Named(t.Code));
    for (bool taken : {false, true}) {
      c.PC = 0x8000;
      c.SP = 0xF000;
      // The return address for RET P, low byte first, so it reads as 0x4321. A call taken in
      // another case pushes below 0xF000 and leaves it alone.
      Load(0xF000, {0x21, 0x43});
      // Each condition looks at one flag, so inverting the whole of F is enough to turn a failing
      // condition into one that holds.
      c.F = taken ? uint8_t(t.F ^ 0xFF) : t.F;
      for (size_t i = 0; i < t.Code.size(); ++i) Memory[0x8000 + i] = t.Code[i];
      EXPECT_EQ(Step(), t.Cycles);
      EXPECT_EQ(c.PC, taken ? t.TakenPC : t.NotTakenPC);
      // A taken jump or call reads all its own bytes. The one-byte RET reads its opcode and two
      // stack bytes, which makes 3. When the condition fails, the opcode is the sole read.
      EXPECT_EQ(AccessesOf(TBusAccess::Read).size(), taken ? (t.Code.size() == 1 ? 3u : t.Code.size()) : 1u);
    }
  }
}

// SP is decremented before each byte is stored, so from 0x0000 the high byte of 0x8003 goes to
// 0xFFFF and the low byte to 0xFFFE.
TEST_F(Unprefixed, CallPushesTheReturnAddressWrappingTheStack) {
  c.PC = 0x8000;
  c.SP = 0x0000;
  EXPECT_EQ(Run({0xCD, 0x34, 0x12}), 10u);
  EXPECT_EQ(Memory[0xFFFF], 0x80);
  EXPECT_EQ(Memory[0xFFFE], 0x03);
  EXPECT_EQ(c.SP, 0xFFFE);
  EXPECT_EQ(c.PC, 0x1234);
  // Run places its bytes at the current PC, so this RET sits at the call's target, 0x1234. Its two
  // pops take SP from 0xFFFE back round to 0x0000.
  EXPECT_EQ(Run({0xC9}), 4u);  // RET
  EXPECT_EQ(c.PC, 0x8003);
  EXPECT_EQ(c.SP, 0x0000);
}

// The target is held in bits 3 to 5 of the opcode: n = 3 gives 0xDF and a jump to 0x0018. The word
// pushed is 0x8001, the address after the single byte.
TEST_F(Unprefixed, RstPushesAndJumps) {
  for (int n = 0; n < 8; ++n) {
    SCOPED_TRACE(Instruction(TOpcodeGroup::Main, uint8_t(0xC7 + 8 * n)));
    c.PC = 0x8000;
    c.SP = 0xF000;
    EXPECT_EQ(Run({uint8_t(0xC7 + 8 * n)}), 11u);
    EXPECT_EQ(c.PC, 8 * n);
    EXPECT_EQ(ReadWord<TSpecifiedCore>(c, 0xEFFE), 0x8001);
  }
}

// F is 0xFF so that bits 5 and 3, which are not ordinary flags, must survive the trip as well. The
// access list also fixes the order: A goes out first, at the higher address.
TEST_F(Unprefixed, PushAndPopAfKeepEveryBitOfF) {
  c.SP = 0xF000;
  c.SetAF(0x12FF);
  Run({0xF5});  // PUSH AF
  EXPECT_EQ(Accesses, (std::vector<TBusAccess>{
                          {TBusAccess::Read, 0, 0xF5}, {TBusAccess::Write, 0xEFFF, 0x12}, {TBusAccess::Write, 0xEFFE, 0xFF}}));
  // Cleared so that the final value can come from nowhere but the stack.
  c.SetAF(0);
  Run({0xF1});  // POP AF
  EXPECT_EQ(c.AF(), 0x12FF);
}

// With SP at 0xFFFF the word's high byte lies at 0x0000. Both reads come before both writes, low
// byte first each time, and SP ends where it began.
TEST_F(Unprefixed, ExchangeWithTheStackTopWraps) {
  c.SP = 0xFFFF;
  c.SetHL(0xABCD);
  Memory[0xFFFF] = 0x34;
  Memory[0x0000] = 0x12;
  c.PC = 0x8000;
  EXPECT_EQ(Run({0xE3}), 19u);
  EXPECT_EQ(c.HL(), 0x1234);
  EXPECT_EQ(Accesses, (std::vector<TBusAccess>{{TBusAccess::Read, 0x8000, 0xE3},
                                               {TBusAccess::Read, 0xFFFF, 0x34},
                                               {TBusAccess::Read, 0x0000, 0x12},
                                               {TBusAccess::Write, 0xFFFF, 0xCD},
                                               {TBusAccess::Write, 0x0000, 0xAB}}));
  EXPECT_EQ(c.SP, 0xFFFF);
}

// A write below the floor leaves memory unchanged and records no access, yet the instruction takes
// its full time and moves PC as usual.
TEST_F(Unprefixed, MemoryOperandBelowTheWriteFloor) {
  c.WriteFloor = 0x4000;
  c.PC = 0x8000;
  c.SetHL(0x1000);
  Memory[0x1000] = 0x7F;
  EXPECT_EQ(Run({0x36, 0x55}), 10u);  // LD (HL),n
  EXPECT_EQ(c.PC, 0x8002);
  EXPECT_EQ(Memory[0x1000], 0x7F);
  EXPECT_EQ(AccessesOf(TBusAccess::Write).size(), 0u);
  EXPECT_EQ(Run({0x34}), 11u);  // INC (HL)
  EXPECT_EQ(Memory[0x1000], 0x7F);
  // The flags come from the computed result although it is not stored: 0x7F + 1 = 0x80 sets the
  // sign, the overflow and the half carry.
  EXPECT_EQ(c.F & (FlagS | FlagPV | FlagH), FlagS | FlagPV | FlagH);
}

TEST_F(Unprefixed, AluOnMemoryReadsOnce) {
  c.SetHL(0x9000);
  Memory[0x9000] = 0x28;
  c.A = 0x28;
  c.PC = 0x8000;
  EXPECT_EQ(Run({0xBE}), 7u);  // CP (HL)
  EXPECT_EQ(AccessesOf(TBusAccess::Read), (std::vector<TBusAccess>{{TBusAccess::Read, 0x8000, 0xBE},
                                                                   {TBusAccess::Read, 0x9000, 0x28}}));
  // 0x28 has bits 5 and 3 set, so the exact comparison shows that CP does not copy them from the
  // operand into F.
  EXPECT_EQ(c.F, FlagZ | FlagN);
  c.A = 0x01;
  Run({0x86});  // ADD A,(HL)
  EXPECT_EQ(c.A, 0x29);
  EXPECT_EQ(AccessesOf(TBusAccess::Read).size(), 2u);
}

TEST_F(Unprefixed, EightBitLoadsBetweenAllRegisters) {
  // LD r,r' for every pair except (HL),(HL), through a distinct value per register.
  for (int destination = 0; destination < 8; ++destination)
    for (int source = 0; source < 8; ++source) {
      // The opcode with both fields 6 is 0x76, which is HALT and not a load.
      if (destination == 6 && source == 6) continue;
      c.PC = 0x8000;
      // Each register holds 0x10 plus its operand code, except H: it is 0x90 so that HL points to
      // 0x9015, clear of the code, where the memory operand's 0x16 is placed.
      c.B = 0x10, c.C = 0x11, c.D = 0x12, c.E = 0x13, c.H = 0x90, c.L = 0x15, c.A = 0x17;
      Memory[0x9015] = 0x16;
      c.F = 0xA5;
      Run({uint8_t(0x40 | destination << 3 | source)});
      // The memory entry is a fixed address, not one taken from HL after the run, because loads
      // into H or L change HL. As an example, destination 1 and source 2 give opcode 0x4A, LD C,D,
      // and C must become 0x12.
      uint8_t* registers[8] = {&c.B, &c.C, &c.D, &c.E, &c.H, &c.L, &Memory[0x9015], &c.A};
      const uint8_t expected = source == 6 ? 0x16 : (source == 4 ? 0x90 : uint8_t(0x10 + source));
      const uint8_t op = uint8_t(0x40 | destination << 3 | source);
      EXPECT_EQ(*registers[destination], expected) << Instruction(TOpcodeGroup::Main, op);
      EXPECT_EQ(c.F, 0xA5) << Instruction(TOpcodeGroup::Main, op);
    }
}

TEST_F(Unprefixed, SixteenBitLoadsAndStores) {
  c.PC = 0x8000;
  Run({0x21, 0x34, 0x12});  // LD HL,nn
  // The low byte 0x34 goes to 0xFFFF and the high byte wraps to 0x0000, as the last recorded
  // access shows. The load that follows reads the word back across the same wrap.
  Run({0x22, 0xFF, 0xFF});  // LD (0xFFFF),HL
  EXPECT_EQ(Accesses.back(), (TBusAccess{TBusAccess::Write, 0x0000, 0x12}));
  EXPECT_EQ(Memory[0xFFFF], 0x34);
  Run({0x2A, 0xFF, 0xFF});  // LD HL,(0xFFFF)
  EXPECT_EQ(c.HL(), 0x1234);
  c.A = 0x99;
  EXPECT_EQ(Run({0x32, 0x00, 0x90}), 13u);  // LD (0x9000),A
  EXPECT_EQ(Memory[0x9000], 0x99);
  Run({0x31, 0x00, 0x00});  // LD SP,0
  Run({0x3B});              // DEC SP
  EXPECT_EQ(c.SP, 0xFFFF);
  Run({0xF9});  // LD SP,HL
  EXPECT_EQ(c.SP, 0x1234);
}

// EX AF,AF' swaps AF alone and EXX the other three pairs. EX DE,HL then works on the values EXX
// has just brought in, so the order of these steps decides the expected numbers.
TEST_F(Unprefixed, Exchanges) {
  c.SetAF(0x1111), c.AltAF = 0x2222;
  c.SetBC(0x3333), c.SetDE(0x4444), c.SetHL(0x5555);
  c.AltBC = 0x6666, c.AltDE = 0x7777, c.AltHL = 0x8888;
  Run({0x08});  // EX AF,AF'
  EXPECT_EQ(c.AF(), 0x2222);
  EXPECT_EQ(c.AltAF, 0x1111);
  Run({0xD9});  // EXX
  EXPECT_EQ(c.BC(), 0x6666);
  EXPECT_EQ(c.DE(), 0x7777);
  EXPECT_EQ(c.HL(), 0x8888);
  EXPECT_EQ(c.AltHL, 0x5555);
  Run({0xEB});  // EX DE,HL
  EXPECT_EQ(c.DE(), 0x8888);
  EXPECT_EQ(c.HL(), 0x7777);
}

// The opcodes are 0x40 + 9 * code, leaving out code 6, where the pattern gives HALT. Such a load
// changes no register pair, but it must still be charged and counted in R like any other.
TEST_F(Unprefixed, SelfLoadsCostFourAndOneRefresh) {
  for (uint8_t op : {0x40, 0x49, 0x52, 0x5B, 0x64, 0x6D, 0x7F}) {
    SCOPED_TRACE(Instruction(TOpcodeGroup::Main, op));
    c.PC = 0;
    c.R = 0;
    const uint16_t bc = c.BC(), de = c.DE(), hl = c.HL(), af = c.AF();
    EXPECT_EQ(Run({op}), 4u);
    EXPECT_EQ(c.R, 1);
    EXPECT_EQ(c.BC(), bc);
    EXPECT_EQ(c.DE(), de);
    EXPECT_EQ(c.HL(), hl);
    EXPECT_EQ(c.AF(), af);
  }
}

// HALT puts PC back on itself, so the next step runs it again. R returns to 0x80, with bit 7 kept,
// where an ordinary instruction would leave 0x81.
TEST_F(Unprefixed, HaltStepsBackAndUndoesItsRefresh) {
  c.PC = 0x8000;
  c.R = 0x80;
  EXPECT_EQ(Run({0x76}), 4u);
  EXPECT_EQ(c.PC, 0x8000);
  EXPECT_EQ(c.Halted, 1);
  EXPECT_EQ(c.R, 0x80);
}

// The target is HL itself and not a word read from where it points, so the opcode fetch is the one
// bus access.
TEST_F(Unprefixed, JumpThroughHl) {
  c.SetHL(0x4321);
  EXPECT_EQ(Run({0xE9}), 4u);
  EXPECT_EQ(c.PC, 0x4321);
  EXPECT_EQ(Accesses.size(), 1u);
}

}  // namespace
