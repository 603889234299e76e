// The bus operations: the write floor, the direct-read window and word order.
#include "z80_fixture.h"

namespace {

using Bus = Z80Fixture;

// WriteFloor is the first writable address. The write to 0x3FFF is dropped without being recorded,
// so only the one at 0x4000 is listed; floor 0 opens the whole memory.
TEST_F(Bus, WriteFloorDropsWritesBelowIt) {
  c.WriteFloor = 0x4000;
  Z80WriteByte(c, 0x3FFF, 0x11);
  Z80WriteByte(c, 0x4000, 0x22);
  EXPECT_EQ(Accesses, (std::vector<TBusAccess>{{TBusAccess::Write, 0x4000, 0x22}}));
  c.WriteFloor = 0;
  Z80WriteByte(c, 0x0000, 0x33);
  EXPECT_EQ(Memory[0], 0x33);
}

TEST_F(Bus, DirectReadWindow) {
  struct TCase {
    uint16_t Limit, Address;
    bool ThroughHook;
  };
  // Reads up to and including the limit bypass the hook and leave no record: with 0x3FFF, address
  // 0x3FFF is direct and 0x4000 is not. Limit 0xFFFF is the exception, where both ends of memory
  // go through the hook.
  const TCase cases[] = {{0xFFFF, 0xFFFF, true}, {0xFFFF, 0x0000, true}, {0x3FFF, 0x3FFF, false},
                         {0x3FFF, 0x4000, true}, {0x0000, 0x0000, false}, {0x0000, 0x0001, true}};
  for (const TCase& t : cases) {
    c.DirectReadLimit = t.Limit;
    Memory[t.Address] = 0x5A;
    Accesses.clear();
    EXPECT_EQ(Z80ReadByte(c, t.Address), 0x5A);
    EXPECT_EQ(Accesses.size(), t.ThroughHook ? 1u : 0u) << std::hex << t.Limit << " " << t.Address;
  }
}

TEST_F(Bus, WordsWrapAtTheTopOfTheAddressSpace) {
  Memory[0xFFFF] = 0x34;
  Memory[0x0000] = 0x12;
  EXPECT_EQ(ReadWord<TSpecifiedCore>(c, 0xFFFF), 0x1234);
  Accesses.clear();
  WriteWord<TSpecifiedCore>(c, 0xFFFF, 0xABCD);
  EXPECT_EQ(Accesses, (std::vector<TBusAccess>{{TBusAccess::Write, 0xFFFF, 0xCD}, {TBusAccess::Write, 0x0000, 0xAB}}));
}

// The high byte goes to SP - 1 and the low one to SP - 2, so from SP 0 they land at 0xFFFF and
// 0xFFFE.
TEST_F(Bus, PushAtZeroWrapsAndWritesHighByteFirst) {
  c.SP = 0x0000;
  Push<TSpecifiedCore>(c, 0x1234);
  EXPECT_EQ(Accesses, (std::vector<TBusAccess>{{TBusAccess::Write, 0xFFFF, 0x12}, {TBusAccess::Write, 0xFFFE, 0x34}}));
  EXPECT_EQ(c.SP, 0xFFFE);
  EXPECT_EQ(Pop<TSpecifiedCore>(c), 0x1234);
  EXPECT_EQ(c.SP, 0x0000);
}

// A supplies the upper half of the port: 0x07 with operand 0xFE gives 0x07FE. This IN leaves F
// alone.
TEST_F(Bus, PortsReceiveTheWholeSixteenBitAddress) {
  c.A = 0x07;
  Run({0xD3, 0xFE});  // OUT (0xFE),A
  EXPECT_EQ(AccessesOf(TBusAccess::Out), (std::vector<TBusAccess>{{TBusAccess::Out, 0x07FE, 0x07}}));
  c.A = 0xBF;
  c.F = 0xA5;
  PortValue = 0x1E;
  Run({0xDB, 0xFE});  // IN A,(0xFE)
  EXPECT_EQ(AccessesOf(TBusAccess::In), (std::vector<TBusAccess>{{TBusAccess::In, 0xBFFE, 0x1E}}));
  EXPECT_EQ(c.A, 0x1E);
  EXPECT_EQ(c.F, 0xA5);
}

TEST(ContextLayout, PairsAreLittleEndianByteViews) {
  TZ80Context context{};
  context.SetBC(0x1234);
  EXPECT_EQ(context.B, 0x12);
  EXPECT_EQ(context.C, 0x34);
  context.A = 0xAB;
  context.F = 0xCD;
  EXPECT_EQ(context.AF(), 0xABCD);
  context.SetHL(0xBEEF);
  context.SetDE(0x0102);
  EXPECT_EQ(context.H, 0xBE);
  EXPECT_EQ(context.L, 0xEF);
  EXPECT_EQ(context.DE(), 0x0102);
}

}  // namespace
