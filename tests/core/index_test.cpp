// The DD and FD groups: index forms, plain copies, special entries and chains.
#include "z80_fixture.h"

namespace {

using Index = Z80Fixture;

TEST_F(Index, LoadsTheIndexRegisterChosenByThePrefix) {
  c.SetHL(0x5555);
  EXPECT_EQ(Run({0xDD, 0x21, 0x34, 0x12}), 14u);
  EXPECT_EQ(c.IX, 0x1234);
  EXPECT_EQ(Run({0xFD, 0x21, 0x78, 0x56}), 14u);
  EXPECT_EQ(c.IY, 0x5678);
  EXPECT_EQ(c.HL(), 0x5555);
  // Two loads, each adding one to R for its prefix and one for its opcode, make 4; the operand
  // bytes add nothing.
  EXPECT_EQ(c.R, 4);
}

TEST_F(Index, DisplacementIsSignedAndWraps) {
  struct TCase {
    uint16_t IX;
    uint8_t Displacement;
    uint16_t Address;
  };
  // The displacement byte counts from -128 to 127 and the sum is kept to 16 bits: 0x0010 - 0x80
  // gives 0xFF90, 0xFFF0 + 0x7F gives 0x006F, and 0xFF steps back one from 0x8000.
  for (TCase t : {TCase{0x0010, 0x80, 0xFF90}, TCase{0xFFF0, 0x7F, 0x006F}, TCase{0x8000, 0xFF, 0x7FFF}}) {
    SCOPED_TRACE(Named({0xDD, 0x7E, t.Displacement}));
    c.PC = 0x8100;
    c.IX = t.IX;
    Memory[t.Address] = 0xA5;
    EXPECT_EQ(Run({0xDD, 0x7E, t.Displacement}), 19u);  // LD A,(IX+d)
    EXPECT_EQ(c.A, 0xA5);
    // The operand is read after the instruction bytes, so the last read must be at the computed
    // address; this holds even if another address happens to contain 0xA5.
    EXPECT_EQ(AccessesOf(TBusAccess::Read).back().Address, t.Address);
  }
}

TEST_F(Index, StoreImmediateFetchesDisplacementBeforeValue) {
  c.IX = 0x9000;
  c.PC = 0x8000;
  EXPECT_EQ(Run({0xDD, 0x36, 0x05, 0xAA}), 19u);
  EXPECT_EQ(Memory[0x9005], 0xAA);
  EXPECT_EQ(c.PC, 0x8004);
  // Comparing the whole list fixes the order as well as the addresses, and an extra or missing
  // access fails too. The displacement 0x05 is at 0x8002, ahead of the value 0xAA.
  EXPECT_EQ(Accesses, (std::vector<TBusAccess>{{TBusAccess::Read, 0x8000, 0xDD},
                                               {TBusAccess::Read, 0x8001, 0x36},
                                               {TBusAccess::Read, 0x8002, 0x05},
                                               {TBusAccess::Read, 0x8003, 0xAA},
                                               {TBusAccess::Write, 0x9005, 0xAA}}));
}

TEST_F(Index, MemoryFormsUseHAndLThemselvesAndOtherFormsTheHalves) {
  c.IX = 0x9000;
  Memory[0x9003] = 0x42;
  Run({0xDD, 0x66, 0x03});  // LD H,(IX+3)
  EXPECT_EQ(c.H, 0x42);
  EXPECT_EQ(c.IX, 0x9000);
  c.L = 0x77;
  Run({0xDD, 0x75, 0x04});  // LD (IX+4),L
  EXPECT_EQ(Memory[0x9004], 0x77);
  EXPECT_EQ(Run({0xDD, 0x26, 0x12}), 9u);  // LD IXH,n
  EXPECT_EQ(c.IX, 0x1200);
  c.B = 0x34;
  Run({0xDD, 0x68});  // LD IXL,B
  EXPECT_EQ(c.IX, 0x1234);
  Run({0xFD, 0x21, 0xCD, 0xAB});
  Run({0xFD, 0x7C});  // LD A,IYH
  EXPECT_EQ(c.A, 0xAB);
  // A half copied to itself changes no register, so HL and BC are saved to show that the plain
  // registers stay out of it; the 9 T-states and the two steps of R still count.
  const uint16_t hl = c.HL(), bc = c.BC();
  c.R = 0;
  EXPECT_EQ(Run({0xDD, 0x64}), 9u);  // LD IXH,IXH
  EXPECT_EQ(c.IX, 0x1234);
  EXPECT_EQ(c.HL(), hl);
  EXPECT_EQ(c.BC(), bc);
  EXPECT_EQ(c.R, 2);
}

TEST_F(Index, ArithmeticOnHalvesAndIndexedMemory) {
  c.IY = 0x01FF;
  c.A = 0x10;
  EXPECT_EQ(Run({0xFD, 0x84}), 9u);  // ADD A,IYH
  EXPECT_EQ(c.A, 0x11);
  // IYL goes from 0xFF to 0x00 without carrying into IYH, so IY ends at 0x0100 and not 0x0200.
  EXPECT_EQ(Run({0xFD, 0x2C}), 9u);  // INC IYL
  EXPECT_EQ(c.IY, 0x0100);
  EXPECT_EQ(c.F & (FlagZ | FlagH), FlagZ | FlagH);
  c.IY = 0x9000;
  // 0xFE is -2, which leads from 0x9000 to 0x8FFE. Decrementing 0x80 to 0x7F is the signed
  // overflow that sets FlagPV.
  Memory[0x8FFE] = 0x80;
  EXPECT_EQ(Run({0xFD, 0x35, 0xFE}), 23u);  // DEC (IY-2)
  EXPECT_EQ(Memory[0x8FFE], 0x7F);
  EXPECT_EQ(c.F & FlagPV, FlagPV);
  c.IX = 0xF000;
  c.SetBC(0x1000);
  EXPECT_EQ(Run({0xDD, 0x09}), 15u);  // ADD IX,BC
  EXPECT_EQ(c.IX, 0x0000);
  EXPECT_EQ(c.F & FlagC, FlagC);
  c.IX = 0x4000;
  Run({0xDD, 0x29});  // ADD IX,IX
  EXPECT_EQ(c.IX, 0x8000);
}

TEST_F(Index, StackAndJumpForms) {
  c.SP = 0xF000;
  c.IX = 0x1234;
  EXPECT_EQ(Run({0xDD, 0xE5}), 15u);  // PUSH IX
  EXPECT_EQ(ReadWord<TSpecifiedCore>(c, 0xEFFE), 0x1234);
  EXPECT_EQ(Run({0xFD, 0xE1}), 14u);  // POP IY
  EXPECT_EQ(c.IY, 0x1234);
  // PUSH and POP have brought SP back to 0xF000, so the exchange finds these two bytes there, low
  // byte first.
  Load(0xF000, {0x78, 0x56});
  EXPECT_EQ(Run({0xDD, 0xE3}), 23u);  // EX (SP),IX
  EXPECT_EQ(c.IX, 0x5678);
  EXPECT_EQ(ReadWord<TSpecifiedCore>(c, 0xF000), 0x1234);
  EXPECT_EQ(Run({0xDD, 0xF9}), 10u);  // LD SP,IX
  EXPECT_EQ(c.SP, 0x5678);
  EXPECT_EQ(Run({0xDD, 0xE9}), 8u);  // JP (IX)
  EXPECT_EQ(c.PC, 0x5678);
}

TEST_F(Index, ExchangeDeWithTheIndexRegisterCostsNothing) {
  c.IX = 0x1111;
  c.SetDE(0x2222);
  c.SetHL(0x3333);
  EXPECT_EQ(Run({0xDD, 0xEB}), 0u);
  EXPECT_EQ(c.IX, 0x2222);
  EXPECT_EQ(c.DE(), 0x1111);
  EXPECT_EQ(c.HL(), 0x3333);
}

TEST_F(Index, PlainCopiesActOnTheMainRegistersForNothing) {
  c.IX = 0x7777;
  c.R = 0;
  EXPECT_EQ(Run({0xDD, 0x01, 0x34, 0x12}), 0u);  // LD BC,nn
  EXPECT_EQ(c.BC(), 0x1234);
  EXPECT_EQ(Run({0xDD, 0x00}), 0u);
  // R advances by two for each of the two instructions although both report 0 T-states.
  EXPECT_EQ(c.R, 4);
  c.SetHL(0x5555);
  c.AltHL = 0x6666;
  EXPECT_EQ(Run({0xDD, 0xD9}), 0u);  // EXX exchanges HL, not IX
  EXPECT_EQ(c.HL(), 0x6666);
  EXPECT_EQ(c.IX, 0x7777);
  c.A = 0x99;
  EXPECT_EQ(Run({0xFD, 0x47}), 0u);  // LD B,A
  EXPECT_EQ(c.B, 0x99);
}

TEST_F(Index, ChainsCountEveryPrefixAndTheLastOneDecides) {
  struct TCase {
    std::vector<uint8_t> Prefixes;
    bool LoadsIX;
  };
  const TCase cases[] = {{{0xDD, 0xDD}, true}, {{0xDD, 0xFD}, false}, {{0xFD, 0xDD}, true},
                         {{0xFD, 0xFD, 0xDD, 0xFD, 0xDD}, true}};
  for (const TCase& t : cases) {
    SCOPED_TRACE(Named(Join(t.Prefixes, {0x21, 0x34, 0x12})));
    c.PC = 0x8000;
    // Both registers are cleared so that a value loaded by the previous case can't satisfy this
    // one, and the register not chosen can be checked for 0.
    c.IX = c.IY = 0;
    c.R = 0;
    for (size_t i = 0; i < t.Prefixes.size(); ++i) Memory[0x8000 + i] = t.Prefixes[i];
    Load(uint16_t(0x8000 + t.Prefixes.size()), {0x21, 0x34, 0x12});
    // One step consumes the whole chain, and its length does not change the 14 T-states. With five
    // prefixes R ends at 6 and PC at 0x8008.
    EXPECT_EQ(Step(), 14u);
    EXPECT_EQ(t.LoadsIX ? c.IX : c.IY, 0x1234);
    EXPECT_EQ(t.LoadsIX ? c.IY : c.IX, 0);
    EXPECT_EQ(c.R, t.Prefixes.size() + 1);
    EXPECT_EQ(c.PC, 0x8003 + t.Prefixes.size());
  }
}

TEST_F(Index, HaltFormDoesNotUndoItsRefresh) {
  c.PC = 0x8000;
  c.R = 0;
  EXPECT_EQ(Run({0xDD, 0x76}), 19u);
  EXPECT_EQ(c.R, 2);
  EXPECT_EQ(c.Halted, 1);
  // PC stays on the 76 byte, so the next step meets it without its prefix. That step leaves R at
  // 2, unlike the prefixed form, which added two.
  EXPECT_EQ(c.PC, 0x8001);
  EXPECT_EQ(Step(), 4u);  // then the plain HALT at the 76 byte
  EXPECT_EQ(c.R, 2);
  EXPECT_EQ(c.PC, 0x8001);
}

TEST_F(Index, ChainsEndInTheIndexVariantOfCbAndEd) {
  c.IX = 0x9000;
  // The two registers point to different areas, so an access through IX would miss the byte at
  // 0xA001.
  c.IY = 0xA000;
  Memory[0xA001] = 0x01;
  Run({0xDD, 0xFD, 0xCB, 0x01, 0x06});  // RLC (IY+1)
  EXPECT_EQ(Memory[0xA001], 0x02);
  c.IX = 0x1000;
  c.SetBC(0x0001);
  // SBC also subtracts the carry, so it must be clear for 0x1000 - 1 to give 0x0FFF; with it set
  // the result would be 0x0FFE.
  c.F = 0;
  Run({0xFD, 0xDD, 0xED, 0x42});  // SBC IX,BC
  EXPECT_EQ(c.IX, 0x0FFF);
}

}  // namespace
