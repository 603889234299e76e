// The T-states of every opcode derived twice over, apart from the core's
// tables: the Zilog Z80 CPU User Manual's figure, generated from its
// instruction classes, and the one list of this machine's documented
// departures from it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "mnemonics.h"

// The core's five T-state tables, each indexed by the opcode that selects the handler.
enum class TTimingTable { Main, CB, ED, Index, IndexCB };

inline constexpr TTimingTable TimingTables[] = {TTimingTable::Main, TTimingTable::CB, TTimingTable::ED,
                                                TTimingTable::Index, TTimingTable::IndexCB};

const char* TableName(TTimingTable table);
// The group whose mnemonics name a table's opcodes (DD for the index tables).
TOpcodeGroup NamingGroup(TTimingTable table);

// The manual's figure for the instruction, the whole instruction counted in the
// table of its last opcode byte (so a prefix entry is 0). Where the manual
// gives two figures it is the larger: a condition that holds, a pass that
// repeats. Opcodes the manual does not list get the figure of their class: an
// undocumented DD/FD form costs the prefix's 4 on top of the unprefixed
// instruction, an ED code without an instruction the two fetches' 8.
uint8_t ZilogCycles(TTimingTable table, uint8_t op);
// The same, for a conditional jump, call or return, DJNZ included, with the
// condition holding or failing (the manual's two figures); other opcodes have
// one figure.
uint8_t ZilogCycles(TTimingTable table, uint8_t op, bool conditionHolds);

// The block instructions in the manual's timing, beyond the 16 of their last
// (or only) pass: 21 for every pass after which a repeat goes on.
uint32_t ZilogBlockExtraCycles(uint8_t edOp, uint32_t passes);

// The manual's T-states for accepting an interrupt; IM 0 adds them to the
// instruction on the bus.
inline constexpr uint32_t ZilogNmiCycles = 11;
inline constexpr uint32_t ZilogMode0ExtraCycles = 2;
inline constexpr uint32_t ZilogMode1Cycles = 13;
inline constexpr uint32_t ZilogMode2Cycles = 19;

struct TTimingDeparture {
  TTimingTable Table;
  std::vector<uint8_t> Opcodes;
  uint8_t Cycles;
  const char* Why;
};

// Every documented departure of the tables from the manual's figures.
const std::vector<TTimingDeparture>& TimingDepartures();

// The departure listed for the opcode, if any.
std::optional<TTimingDeparture> DepartureFor(TTimingTable table, uint8_t op);

// The figure the table must hold: the listed departure, else the manual's.
uint8_t ExpectedTableCycles(TTimingTable table, uint8_t op);

// What the block instructions add beyond their table entry, the other listed
// departure: the repeats LDIR, CPIR, INIR, LDDR, CPDR and INDR run all their
// passes inside one instruction and add 5 for each (Zilog: 21 for a pass that
// repeats, 16 for the last); OUTI and OUTD add 5 once (Zilog: 16); OTIR and
// OTDR add nothing, whatever the number of passes (Zilog: 21 per repeating pass).
uint32_t BlockExtraCycles(uint8_t edOp, uint32_t passes);
