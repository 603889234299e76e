#include "zilog_timing.h"

#include <algorithm>

namespace {

// Opcodes a, a+step, ... up to and including last.
std::vector<uint8_t> Every(int first, int last, int step = 1) {
  std::vector<uint8_t> ops;
  for (int op = first; op <= last; op += step) ops.push_back(uint8_t(op));
  return ops;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> ops;
  for (const auto& part : parts) ops.insert(ops.end(), part.begin(), part.end());
  return ops;
}

// The manual's classes of unprefixed instructions, by their bit fields:
// x = bits 7-6, y = bits 5-3, z = bits 2-0, p = bits 5-4, q = bit 3. Where
// the manual gives two figures, holds picks the one for a condition that holds.
uint8_t ZilogMain(uint8_t op, bool holds) {
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
  const bool memoryY = y == 6, memoryZ = z == 6;
  if (x == 0) {
    switch (z) {
      case 0: return y <= 1 ? 4 : y == 2 ? (holds ? 13 : 8) : y == 3 ? 12 : (holds ? 12 : 7);  // NOP, EX AF; DJNZ; JR; JR cc
      case 1: return q == 0 ? 10 : 11;                             // LD rr,nn; ADD HL,rr
      case 2: return p <= 1 ? 7 : p == 2 ? 16 : 13;                // via BC/DE; HL via (nn); A via (nn)
      case 3: return 6;                                            // INC rr, DEC rr
      case 4: case 5: return memoryY ? 11 : 4;                     // INC, DEC r / (HL)
      case 6: return memoryY ? 10 : 7;                             // LD r,n / (HL),n
      default: return 4;                                           // RLCA ... CCF
    }
  }
  if (x == 1) return memoryY && memoryZ ? 4 : (memoryY || memoryZ) ? 7 : 4;  // HALT; LD with (HL); LD r,r'
  if (x == 2) return memoryZ ? 7 : 4;                                        // ALU A with (HL) / r
  switch (z) {
    case 0: return holds ? 11 : 5;                                           // RET cc
    case 1: return q == 0 ? 10 : p == 0 ? 10 : p == 1 ? 4 : p == 2 ? 4 : 6;  // POP; RET, EXX, JP (HL), LD SP,HL
    case 2: return 10;                                                       // JP cc,nn
    case 3: {
      constexpr uint8_t figures[8] = {10, 0, 11, 11, 19, 4, 4, 4};  // JP nn, CB, OUT, IN, EX (SP),HL, EX DE,HL, DI, EI
      return figures[y];
    }
    case 4: return holds ? 17 : 10;                      // CALL cc,nn
    case 5: return q == 0 ? 11 : p == 0 ? 17 : 0;        // PUSH; CALL nn; the DD, ED and FD prefixes
    case 6: return 7;                                    // ALU A,n
    default: return 11;                                  // RST
  }
}

uint8_t ZilogCB(uint8_t op) {
  const bool memory = (op & 7) == 6, bit = op >> 6 == 1;
  return memory ? (bit ? 12 : 15) : 8;
}

constexpr uint8_t EDWithoutInstruction = 8;

uint8_t ZilogED(uint8_t op) {
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
  if (op == 0xED) return 0;  // the prefix once more
  if (x == 2 && y >= 4 && z <= 3) return 16;  // block instructions, a single or the last pass
  if (x != 1) return EDWithoutInstruction;
  switch (z) {
    case 0: case 1: return 12;                             // IN r,(C), OUT (C),r
    case 2: return 15;                                     // SBC HL, ADC HL
    case 3: return 20;                                     // LD (nn),rr, LD rr,(nn)
    case 4: return 8;                                      // NEG
    case 5: return 14;                                     // RETN, RETI
    case 6: return 8;                                      // IM
    default: return y < 4 ? 9 : y < 6 ? 18 : EDWithoutInstruction;  // LD I/R; RRD, RLD
  }
}

// The DD/FD forms the manual lists, with its figures.
uint8_t ZilogDocumentedIndexForm(uint8_t op) {
  switch (op) {
    case 0x09: case 0x19: case 0x29: case 0x39: return 15;  // ADD IX,rr
    case 0x21: return 14;                                   // LD IX,nn
    case 0x22: case 0x2A: return 20;                        // LD (nn),IX; LD IX,(nn)
    case 0x23: case 0x2B: return 10;                        // INC IX, DEC IX
    case 0x34: case 0x35: return 23;                        // INC (IX+d), DEC (IX+d)
    case 0x36: return 19;                                   // LD (IX+d),n
    case 0xE1: return 14;                                   // POP IX
    case 0xE3: return 23;                                   // EX (SP),IX
    case 0xE5: return 15;                                   // PUSH IX
    case 0xE9: return 8;                                    // JP (IX)
    case 0xF9: return 10;                                   // LD SP,IX
    default: break;
  }
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
  if (x == 1 && (y == 6) != (z == 6)) return 19;  // LD r,(IX+d), LD (IX+d),r
  if (x == 2 && z == 6) return 19;                // ALU A,(IX+d)
  return 0;
}

uint8_t ZilogIndex(uint8_t op, bool holds) {
  if (op == 0xCB || op == 0xDD || op == 0xED || op == 0xFD) return 0;
  if (const uint8_t documented = ZilogDocumentedIndexForm(op)) return documented;
  return uint8_t(4 + ZilogMain(op, holds));
}

uint8_t ZilogIndexCB(uint8_t op) { return op >> 6 == 1 ? 20 : 23; }

// The DD/FD opcodes on the halves of IX and IY, which the manual does not list.
std::vector<uint8_t> IndexHalfForms() {
  return Joined({{0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E},
                 {0x44, 0x45, 0x4C, 0x4D, 0x54, 0x55, 0x5C, 0x5D, 0x7C, 0x7D},
                 Every(0x60, 0x65), {0x67}, Every(0x68, 0x6D), {0x6F},
                 Every(0x84, 0xBC, 8), Every(0x85, 0xBD, 8)});
}

// The DD/FD opcodes that copy a plain instruction: neither an index form nor
// a prefix nor one of the special entries 76 and FB.
std::vector<uint8_t> IndexPlainCopies() {
  const std::vector<uint8_t> halves = IndexHalfForms();
  std::vector<uint8_t> copies;
  for (int op = 0; op < 256; ++op) {
    const uint8_t o = uint8_t(op);
    const bool special = o == 0x76 || o == 0xFB || o == 0xEB || o == 0xCB || o == 0xDD || o == 0xED || o == 0xFD;
    const bool half = std::find(halves.begin(), halves.end(), o) != halves.end();
    if (!special && !half && ZilogDocumentedIndexForm(o) == 0) copies.push_back(o);
  }
  return copies;
}

std::vector<uint8_t> IndexCBRegisterCopies() {
  std::vector<uint8_t> ops;
  for (int op = 0; op < 256; ++op)
    if (op >> 6 != 1 && (op & 7) != 6) ops.push_back(uint8_t(op));
  return ops;
}

}  // namespace

const char* TableName(TTimingTable table) {
  constexpr const char* names[] = {"CyclesMain", "CyclesCB", "CyclesED", "CyclesIndex", "CyclesIndexCB"};
  return names[int(table)];
}

TOpcodeGroup NamingGroup(TTimingTable table) {
  constexpr TOpcodeGroup groups[] = {TOpcodeGroup::Main, TOpcodeGroup::CB, TOpcodeGroup::ED, TOpcodeGroup::DD,
                                     TOpcodeGroup::DDCB};
  return groups[int(table)];
}

uint8_t ZilogCycles(TTimingTable table, uint8_t op, bool conditionHolds) {
  switch (table) {
    case TTimingTable::Main: return ZilogMain(op, conditionHolds);
    case TTimingTable::CB: return ZilogCB(op);
    case TTimingTable::ED: return ZilogED(op);
    case TTimingTable::Index: return ZilogIndex(op, conditionHolds);
    case TTimingTable::IndexCB: return ZilogIndexCB(op);
  }
  return 0;
}

uint8_t ZilogCycles(TTimingTable table, uint8_t op) { return ZilogCycles(table, op, true); }

uint32_t ZilogBlockExtraCycles(uint8_t edOp, uint32_t passes) {
  const bool repeating = edOp >= 0xB0 && (edOp & 4) == 0;
  return repeating ? 21 * (passes - 1) : 0;
}

const std::vector<TTimingDeparture>& TimingDepartures() {
  using enum TTimingTable;
  static const std::vector<TTimingDeparture> departures = {
      {Main, {0x18}, 7, "JR e costs what a JR cc whose condition fails costs (Zilog 12)"},
      {Main, {0xCD}, 10, "CALL nn costs what a CALL cc whose condition fails costs (Zilog 17)"},
      {Main, {0xC9}, 4, "RET costs a plain fetch (Zilog 10)"},
      {Main, {0x10}, 8, "DJNZ costs one figure whether or not it jumps: Zilog's when B reaches 0 (13 when it jumps)"},
      {Main, Every(0x20, 0x38, 8), 7, "JR cc costs one figure whatever the condition: Zilog's when it fails (12 when it holds)"},
      {Main, Every(0xC4, 0xFC, 8), 10, "CALL cc costs one figure whatever the condition: Zilog's when it fails (17)"},
      {Main, Every(0xC0, 0xF8, 8), 5, "RET cc costs one figure whatever the condition: Zilog's when it fails (11)"},
      {ED, Every(0x45, 0x7D, 8), 8, "RETN, RETI and the RETN mirrors cost 8 (Zilog 14)"},
      {ED, Joined({Every(0x00, 0x3F), {0x77, 0x7F}, Every(0x80, 0x9F), Every(0xA4, 0xA7), Every(0xAC, 0xAF),
                   Every(0xB4, 0xB7), Every(0xBC, 0xBF), Every(0xC0, 0xEC), Every(0xEE, 0xFF)}),
       0, "an ED code without an instruction costs nothing, not its two fetches"},
      {Index, IndexHalfForms(), 9, "the forms on the halves of IX and IY cost 9 each (by class 8, LD XH,n 11)"},
      {Index, IndexPlainCopies(), 0, "a DD or FD copy of a plain instruction costs nothing, prefix included"},
      {Index, {0xEB}, 0, "EX DE,IX costs nothing (by class 8)"},
      {Index, {0x76}, 19, "the HALT form costs 19 for its first pass (by class 8)"},
      {Index, {0xFB}, 0, "the EI form costs nothing beyond the next instruction's own figure (by class 8)"},
      {IndexCB, IndexCBRegisterCopies(), 0, "the register-copy forms of DD CB / FD CB cost nothing (by class 23)"},
  };
  return departures;
}

std::optional<TTimingDeparture> DepartureFor(TTimingTable table, uint8_t op) {
  for (const TTimingDeparture& departure : TimingDepartures()) {
    if (departure.Table != table) continue;
    if (std::find(departure.Opcodes.begin(), departure.Opcodes.end(), op) != departure.Opcodes.end()) return departure;
  }
  return std::nullopt;
}

uint8_t ExpectedTableCycles(TTimingTable table, uint8_t op) {
  const std::optional<TTimingDeparture> departure = DepartureFor(table, op);
  return departure ? departure->Cycles : ZilogCycles(table, op);
}

uint32_t BlockExtraCycles(uint8_t edOp, uint32_t passes) {
  switch (edOp) {
    case 0xB0: case 0xB1: case 0xB2: case 0xB8: case 0xB9: case 0xBA: return 5 * passes;
    case 0xA3: case 0xAB: return 5;
    default: return 0;
  }
}
