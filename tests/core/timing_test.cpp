// The core's T-state tables against the Zilog figures and the one list of
// documented departures.
#include <set>
#include <utility>

#include "zilog_timing.h"
#include "z80_fixture.h"

namespace {

// Gives the core's own array for a table key. The callers index the result without a null check,
// so an enumerator added to TTimingTable needs its own case here before the loops over
// TimingTables reach it.
const uint8_t* CoreTable(TTimingTable table) {
  switch (table) {
    case TTimingTable::Main: return CyclesMain;
    case TTimingTable::CB: return CyclesCB;
    case TTimingTable::ED: return CyclesED;
    case TTimingTable::Index: return CyclesIndex;
    case TTimingTable::IndexCB: return CyclesIndexCB;
  }
  return nullptr;
}

// Each opcode takes one of two paths. With no listed departure the core must hold the Zilog
// figure, and with one it must hold the departure's Cycles. A change to a core table therefore
// needs a matching change in the list, or this test names the opcode.
TEST(Timing, EveryTableEqualsTheZilogFiguresExceptAtTheListedDepartures) {
  for (TTimingTable table : TimingTables) {
    for (int op = 0; op < 256; ++op) {
      const uint8_t zilog = ZilogCycles(table, uint8_t(op));
      const std::optional<TTimingDeparture> departure = DepartureFor(table, uint8_t(op));
      const uint8_t core = CoreTable(table)[op];
      const std::string name = std::string(TableName(table)) + " " + Instruction(NamingGroup(table), uint8_t(op));
      if (!departure) {
        // The casts to int make a failure print T-states as numbers, since gtest would show a
        // uint8_t as a character.
        EXPECT_EQ(int(core), int(zilog)) << name << ": a departure from the Zilog figure that the list does not name";
      } else {
        EXPECT_EQ(int(core), int(departure->Cycles))
            << name << ": the listed departure (" << departure->Why << ") is not in the table";
      }
    }
  }
}

// Works from the list towards the tables, which the test above cannot do: it looks departures up
// by opcode, so an entry that repeats the Zilog figure or names an opcode twice could pass there
// unnoticed.
TEST(Timing, EveryListedDepartureDepartsAndIsListedOnce) {
  std::set<std::pair<TTimingTable, uint8_t>> seen;
  for (const TTimingDeparture& departure : TimingDepartures()) {
    // An entry without opcodes would skip the inner loop and so pass without being checked at all.
    EXPECT_FALSE(departure.Opcodes.empty()) << departure.Why;
    for (uint8_t op : departure.Opcodes) {
      const std::string name = std::string(TableName(departure.Table)) + " " +
                               Instruction(NamingGroup(departure.Table), op);
      EXPECT_NE(departure.Cycles, ZilogCycles(departure.Table, op)) << name << " is listed but has the Zilog figure";
      // The key pairs the table with the opcode, so one opcode may depart in several tables.
      // insert() reports false in second when the pair is already there, whether from another
      // entry or from the same one.
      EXPECT_TRUE(seen.insert({departure.Table, op}).second) << name << " is listed twice";
    }
  }
}

// A prefixed instruction costs the entry of its last table, whatever the chain.
TEST(Timing, PrefixBytesCostNothingInTheTablesThatLeadOn) {
  // A prefix leads on to another table, and a nonzero entry here would be added to the cost of the
  // instruction that follows. DD 26 12, for instance, costs the 9 of its index entry, with nothing
  // for the DD.
  for (uint8_t op : {0xCB, 0xDD, 0xED, 0xFD}) {
    EXPECT_EQ(CyclesMain[op], 0) << Instruction(TOpcodeGroup::Main, op);
    EXPECT_EQ(CyclesIndex[op], 0) << Instruction(TOpcodeGroup::DD, op);
  }
  // ED can follow ED in a chain, so its own table needs a zero for it too.
  EXPECT_EQ(CyclesED[0xED], 0) << Instruction(TOpcodeGroup::ED, 0xED);
}


// --- The Zilog manual's timing, chosen by the context's ManualTiming. ---

const uint8_t* ManualTable(TTimingTable table) {
  // The manual tables are containers, so data() turns each into the plain pointer form that
  // CoreTable returns.
  switch (table) {
    case TTimingTable::Main: return ManualCyclesMain.data();
    case TTimingTable::CB: return ManualCyclesCB.data();
    case TTimingTable::ED: return ManualCyclesED.data();
    case TTimingTable::Index: return ManualCyclesIndex.data();
    case TTimingTable::IndexCB: return ManualCyclesIndexCB.data();
  }
  return nullptr;
}

// The tables hold the figure of a condition that fails; the instructions add
// the rest when it holds (below).
TEST(ManualTiming, EveryTableHoldsTheManualFigures) {
  for (TTimingTable table : TimingTables) {
    for (int op = 0; op < 256; ++op) {
      // The false asks for the figure of a condition that fails. JR NZ is stored as 7, and the
      // further 5 of a jump is left to the instruction, so a table entry of 12 would be charged
      // even when nothing jumps.
      EXPECT_EQ(int(ManualTable(table)[op]), int(ZilogCycles(table, uint8_t(op), false)))
          << TableName(table) << " " << Instruction(NamingGroup(table), uint8_t(op));
    }
  }
}

using TimingRun = Z80Fixture;

// Whole instructions, in both timings, where the count depends on how the
// instruction goes: conditions holding and failing, repeats, block outputs.
TEST_F(TimingRun, InstructionsCostTheirFigureInEachTiming) {
  // F, B and C are the state before the instruction: F settles the conditions, B counts for DJNZ
  // and block input and output, and B with C forms BC for the block copies and compares. Specified
  // is the machine's own T-states.
  struct TCase {
    const char* What;
    TBytes Bytes;
    uint8_t F, B, C;
    uint32_t Specified, Manual;
  };
  // A block instruction runs whole in one Step. LDIR with BC 3 costs 21 + 21 + 16 = 58 by the
  // manual and 21 + 5 + 5 = 31 in the machine's timing, where OTIR with B 3 and OTDR with B 2 both
  // cost 16. A prefix before a copied instruction adds 4 by the manual, so DD JR NZ that jumps
  // costs 12 + 4 = 16.
  const TCase cases[] = {
      {"DJNZ, B 2: jumps", {0x10, 0x00}, 0x00, 2, 0, 8, 13},
      {"DJNZ, B 1: falls through", {0x10, 0x00}, 0x00, 1, 0, 8, 8},
      {"JR NZ, Z 0: jumps", {0x20, 0x00}, 0x00, 0, 0, 7, 12},
      {"JR NZ, Z 1", {0x20, 0x00}, FlagZ, 0, 0, 7, 7},
      {"JR C, C 1: jumps", {0x38, 0x00}, FlagC, 0, 0, 7, 12},
      {"JR e", {0x18, 0x00}, 0x00, 0, 0, 7, 12},
      {"CALL Z, Z 1: calls", {0xCC, 0x00, 0x90}, FlagZ, 0, 0, 10, 17},
      {"CALL Z, Z 0", {0xCC, 0x00, 0x90}, 0x00, 0, 0, 10, 10},
      {"CALL nn", {0xCD, 0x00, 0x90}, 0x00, 0, 0, 10, 17},
      {"RET M, S 1: returns", {0xF8}, FlagS, 0, 0, 5, 11},
      {"RET M, S 0", {0xF8}, 0x00, 0, 0, 5, 5},
      {"RET", {0xC9}, 0x00, 0, 0, 4, 10},
      {"JP NZ, Z 1: one figure either way", {0xC2, 0x00, 0x90}, FlagZ, 0, 0, 10, 10},
      {"DD JR NZ, Z 0: the copy with the prefix's 4", {0xDD, 0x20, 0x00}, 0x00, 0, 0, 0, 16},
      {"FD RET Z, Z 1", {0xFD, 0xC8}, FlagZ, 0, 0, 0, 15},
      {"LDIR, BC 3", {0xED, 0xB0}, 0x00, 0, 3, 31, 58},
      {"LDIR, BC 1", {0xED, 0xB0}, 0x00, 0, 1, 21, 16},
      {"CPDR, BC 2, no match", {0xED, 0xB9}, 0x00, 0, 2, 26, 37},
      {"INIR, B 2", {0xED, 0xB2}, 0x00, 2, 0, 26, 37},
      {"OTIR, B 3", {0xED, 0xB3}, 0x00, 3, 0, 16, 58},
      {"DD ED OTDR, B 2", {0xDD, 0xED, 0xBB}, 0x00, 2, 0, 16, 37},
      {"OUTI", {0xED, 0xA3}, 0x00, 1, 0, 21, 16},
      {"LDI", {0xED, 0xA0}, 0x00, 0, 1, 16, 16},
      {"RETN", {0xED, 0x45}, 0x00, 0, 0, 8, 14},
      {"ED 00, no instruction", {0xED, 0x00}, 0x00, 0, 0, 0, 8},
      {"DD 00", {0xDD, 0x00}, 0x00, 0, 0, 0, 8},
      {"LD IXH,n", {0xDD, 0x26, 0x12}, 0x00, 0, 0, 9, 11},
      {"DD CB d 00, RLC (IX+d) copied to B", {0xDD, 0xCB, 0x01, 0x00}, 0x00, 0, 0, 0, 23},
  };
  for (const TCase& t : cases) {
    // Both timings run on the same context, so the registers are set again for each pass: the
    // instructions move PC, SP, the counters and the pointers.
    for (bool manual : {false, true}) {
      SCOPED_TRACE(::testing::Message() << t.What << (manual ? ", manual timing" : ", the machine's timing"));
      c.ManualTiming = manual;
      c.PC = 0x8000;
      c.SP = 0xF000;
      c.A = 0x77;  // matches nothing that CPDR compares
      c.F = t.F;
      c.B = t.B;
      c.C = t.C;
      // The pointers lie well apart from the code at 0x8000 and the stack at 0xF000, so block
      // transfers do not overwrite either.
      c.SetHL(0xA000);
      c.SetDE(0xB000);
      c.IX = 0xC000;
      Load(0x8000, std::initializer_list<uint8_t>{});
      // Load takes an initializer_list and the case holds a vector, hence the copy by hand.
      for (std::size_t i = 0; i < t.Bytes.size(); ++i) Memory[0x8000 + i] = t.Bytes[i];
      EXPECT_EQ(Step(), manual ? t.Manual : t.Specified);
    }
  }
}

// Accepting an interrupt costs nothing in the machine's timing (IM 0: the
// instruction on the bus); the manual counts NMI 11, IM 1 13, IM 2 19 and
// IM 0 the instruction plus 2.
TEST_F(TimingRun, InterruptAcceptanceCostsTheManualFigures) {
  struct TCase {
    const char* What;
    uint16_t Mode;
    bool Nmi;
    uint32_t Specified, Manual;
  };
  // The NMI row also has interrupts enabled and IM 1 selected. Its manual total of 4 + 11 = 15
  // shows that the maskable interrupt's 13 is not charged in the same frame.
  const TCase cases[] = {{"NMI", IntMode1, true, 0, 11},
                         {"IM 0, RST 38H on the bus", IntMode0, false, 11, 13},
                         {"IM 1", IntMode1, false, 0, 13},
                         {"ED 4E mode", IntModeUndocumented, false, 0, 13},
                         {"IM 2", IntMode2, false, 0, 19}};
  for (const TCase& t : cases) {
    for (bool manual : {false, true}) {
      SCOPED_TRACE(::testing::Message() << t.What << (manual ? ", manual timing" : ", the machine's timing"));
      c.ManualTiming = manual;
      // Set anew for each pass because accepting an interrupt disables further ones and moves PC
      // and SP.
      c.IFF1 = c.IFF2 = 1;
      c.IntAccepted = 0;
      c.NmiRequest = t.Nmi;
      c.IntMode = t.Mode;
      // 0xFF is the opcode of RST 38H. In IM 0 it is executed from the bus, which gives 11 in the
      // machine's timing and 11 + 2 = 13 by the manual.
      c.IntBusByte = 0xFF;
      c.SP = 0xF000;
      c.PC = 0x8000;
      c.Cycles = 0;
      c.FrameLength = 0;  // the frame ends after the first instruction: a NOP
      Memory[0x8000] = 0x00;
      Z80RunFrame(1);
      // The 4 is the NOP, the same in both timings, and the rest is the acceptance. IM 2 thus ends
      // at 4 + 19 = 23 by the manual and at 4 in the machine's timing.
      EXPECT_EQ(c.Cycles, 4 + (manual ? t.Manual : t.Specified));
    }
  }
}

}  // namespace
