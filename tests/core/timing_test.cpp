// The core's T-state tables against the Zilog figures and the one list of
// documented departures.
#include <set>
#include <utility>

#include "zilog_timing.h"
#include "z80_fixture.h"

namespace {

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

TEST(Timing, EveryTableEqualsTheZilogFiguresExceptAtTheListedDepartures) {
  for (TTimingTable table : TimingTables) {
    for (int op = 0; op < 256; ++op) {
      const uint8_t zilog = ZilogCycles(table, uint8_t(op));
      const std::optional<TTimingDeparture> departure = DepartureFor(table, uint8_t(op));
      const uint8_t core = CoreTable(table)[op];
      const std::string name = std::string(TableName(table)) + " " + Instruction(NamingGroup(table), uint8_t(op));
      if (!departure) {
        EXPECT_EQ(int(core), int(zilog)) << name << ": a departure from the Zilog figure that the list does not name";
      } else {
        EXPECT_EQ(int(core), int(departure->Cycles))
            << name << ": the listed departure (" << departure->Why << ") is not in the table";
      }
    }
  }
}

TEST(Timing, EveryListedDepartureDepartsAndIsListedOnce) {
  std::set<std::pair<TTimingTable, uint8_t>> seen;
  for (const TTimingDeparture& departure : TimingDepartures()) {
    EXPECT_FALSE(departure.Opcodes.empty()) << departure.Why;
    for (uint8_t op : departure.Opcodes) {
      const std::string name = std::string(TableName(departure.Table)) + " " +
                               Instruction(NamingGroup(departure.Table), op);
      EXPECT_NE(departure.Cycles, ZilogCycles(departure.Table, op)) << name << " is listed but has the Zilog figure";
      EXPECT_TRUE(seen.insert({departure.Table, op}).second) << name << " is listed twice";
    }
  }
}

// A prefixed instruction costs the entry of its last table, whatever the chain.
TEST(Timing, PrefixBytesCostNothingInTheTablesThatLeadOn) {
  for (uint8_t op : {0xCB, 0xDD, 0xED, 0xFD}) {
    EXPECT_EQ(CyclesMain[op], 0) << Instruction(TOpcodeGroup::Main, op);
    EXPECT_EQ(CyclesIndex[op], 0) << Instruction(TOpcodeGroup::DD, op);
  }
  EXPECT_EQ(CyclesED[0xED], 0) << Instruction(TOpcodeGroup::ED, 0xED);
}

}  // namespace
