// T-states per instruction, charged when its last opcode byte is dispatched,
// in two timings: the machine's own (the tables below, the default) and the
// Zilog Z80 CPU User Manual's (chosen per context by ManualTiming). Row
// comments give the high hexadecimal digit of the opcode, the header row the
// low one.
//
// The machine's figures depart from the manual's on purpose (z80.h lists the
// departures). The manual's timing is these tables with every figure in
// ManualTimingChanges changed, plus the extras in TTimingExtra.
#pragma once

#include <array>
#include <cstdint>

inline constexpr uint8_t CyclesMain[256] = {
  //x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
     4, 10,  7,  6,  4,  4,  7,  4,  4, 11,  7,  6,  4,  4,  7,  4,  // 0x
     8, 10,  7,  6,  4,  4,  7,  4,  7, 11,  7,  6,  4,  4,  7,  4,  // 1x
     7, 10, 16,  6,  4,  4,  7,  4,  7, 11, 16,  6,  4,  4,  7,  4,  // 2x
     7, 10, 13,  6, 11, 11, 10,  4,  7, 11, 13,  6,  4,  4,  7,  4,  // 3x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 4x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 5x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 6x
     7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4,  // 7x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 8x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // 9x
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // Ax
     4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,  // Bx
     5, 10, 10, 10, 10, 11,  7, 11,  5,  4, 10,  0, 10, 10,  7, 11,  // Cx
     5, 10, 10, 11, 10, 11,  7, 11,  5,  4, 10, 11, 10,  0,  7, 11,  // Dx
     5, 10, 10, 19, 10, 11,  7, 11,  5,  4, 10,  4, 10,  0,  7, 11,  // Ex
     5, 10, 10,  4, 10, 11,  7, 11,  5,  6, 10,  4, 10,  0,  7, 11,  // Fx
};

inline constexpr uint8_t CyclesCB[256] = {
  //x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 0x
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 1x
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 2x
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 3x
     8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 4x
     8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 5x
     8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 6x
     8,  8,  8,  8,  8,  8, 12,  8,  8,  8,  8,  8,  8,  8, 12,  8,  // 7x
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 8x
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // 9x
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // Ax
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // Bx
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // Cx
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // Dx
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // Ex
     8,  8,  8,  8,  8,  8, 15,  8,  8,  8,  8,  8,  8,  8, 15,  8,  // Fx
};

inline constexpr uint8_t CyclesED[256] = {
  //x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 0x
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 1x
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 2x
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 3x
    12, 12, 15, 20,  8,  8,  8,  9, 12, 12, 15, 20,  8,  8,  8,  9,  // 4x
    12, 12, 15, 20,  8,  8,  8,  9, 12, 12, 15, 20,  8,  8,  8,  9,  // 5x
    12, 12, 15, 20,  8,  8,  8, 18, 12, 12, 15, 20,  8,  8,  8, 18,  // 6x
    12, 12, 15, 20,  8,  8,  8,  0, 12, 12, 15, 20,  8,  8,  8,  0,  // 7x
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 8x
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // 9x
    16, 16, 16, 16,  0,  0,  0,  0, 16, 16, 16, 16,  0,  0,  0,  0,  // Ax
    16, 16, 16, 16,  0,  0,  0,  0, 16, 16, 16, 16,  0,  0,  0,  0,  // Bx
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // Cx
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // Dx
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // Ex
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // Fx
};

inline constexpr uint8_t CyclesIndex[256] = {
  //x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
     0,  0,  0,  0,  0,  0,  0,  0,  0, 15,  0,  0,  0,  0,  0,  0,  // 0x
     0,  0,  0,  0,  0,  0,  0,  0,  0, 15,  0,  0,  0,  0,  0,  0,  // 1x
     0, 14, 20, 10,  9,  9,  9,  0,  0, 15, 20, 10,  9,  9,  9,  0,  // 2x
     0,  0,  0,  0, 23, 23, 19,  0,  0, 15,  0,  0,  0,  0,  0,  0,  // 3x
     0,  0,  0,  0,  9,  9, 19,  0,  0,  0,  0,  0,  9,  9, 19,  0,  // 4x
     0,  0,  0,  0,  9,  9, 19,  0,  0,  0,  0,  0,  9,  9, 19,  0,  // 5x
     9,  9,  9,  9,  9,  9, 19,  9,  9,  9,  9,  9,  9,  9, 19,  9,  // 6x
    19, 19, 19, 19, 19, 19, 19, 19,  0,  0,  0,  0,  9,  9, 19,  0,  // 7x
     0,  0,  0,  0,  9,  9, 19,  0,  0,  0,  0,  0,  9,  9, 19,  0,  // 8x
     0,  0,  0,  0,  9,  9, 19,  0,  0,  0,  0,  0,  9,  9, 19,  0,  // 9x
     0,  0,  0,  0,  9,  9, 19,  0,  0,  0,  0,  0,  9,  9, 19,  0,  // Ax
     0,  0,  0,  0,  9,  9, 19,  0,  0,  0,  0,  0,  9,  9, 19,  0,  // Bx
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // Cx
     0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  // Dx
     0, 14,  0, 23,  0, 15,  0,  0,  0,  8,  0,  0,  0,  0,  0,  0,  // Ex
     0,  0,  0,  0,  0,  0,  0,  0,  0, 10,  0,  0,  0,  0,  0,  0,  // Fx
};

inline constexpr uint8_t CyclesIndexCB[256] = {
  //x0  x1  x2  x3  x4  x5  x6  x7  x8  x9  xA  xB  xC  xD  xE  xF
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 0x
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 1x
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 2x
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 3x
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 4x
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 5x
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 6x
    20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20, 20,  // 7x
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 8x
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // 9x
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // Ax
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // Bx
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // Cx
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // Dx
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // Ex
     0,  0,  0,  0,  0,  0, 23,  0,  0,  0,  0,  0,  0,  0, 23,  0,  // Fx
};

// --- The Zilog manual's timing. ---

enum class TCyclesTable { Main, CB, ED, Index, IndexCB };

// One figure that differs between the two timings: the opcodes first, first +
// step, ... up to last of a table, with the machine's figure and the manual's.
struct TTimingChange {
  TCyclesTable Table;
  uint8_t First, Last, Step;
  uint8_t Specified, Manual;
};

// Every table figure where the manual differs, each listed once. The DD/FD
// copies of plain instructions are not listed one by one: in the manual's
// timing each costs the prefix's 4 plus the plain instruction's own figure
// (DD 00 costs 8), as ManualIndexCycles below gives.
inline constexpr TTimingChange ManualTimingChanges[] = {
    // table                first last step  machine manual
    {TCyclesTable::Main,    0x18, 0x18, 1,    7, 12},  // JR e
    {TCyclesTable::Main,    0xC9, 0xC9, 1,    4, 10},  // RET
    {TCyclesTable::Main,    0xCD, 0xCD, 1,   10, 17},  // CALL nn
    {TCyclesTable::ED,      0x45, 0x7D, 8,    8, 14},  // RETN, RETI and the RETN mirrors
    {TCyclesTable::ED,      0x00, 0x3F, 1,    0,  8},  // codes without an instruction: their two fetches
    {TCyclesTable::ED,      0x77, 0x7F, 8,    0,  8},
    {TCyclesTable::ED,      0x80, 0x9F, 1,    0,  8},
    {TCyclesTable::ED,      0xA4, 0xA7, 1,    0,  8},
    {TCyclesTable::ED,      0xAC, 0xAF, 1,    0,  8},
    {TCyclesTable::ED,      0xB4, 0xB7, 1,    0,  8},
    {TCyclesTable::ED,      0xBC, 0xBF, 1,    0,  8},
    {TCyclesTable::ED,      0xC0, 0xEC, 1,    0,  8},
    {TCyclesTable::ED,      0xEE, 0xFF, 1,    0,  8},
    {TCyclesTable::Index,   0x24, 0x25, 1,    9,  8},  // INC XH, DEC XH
    {TCyclesTable::Index,   0x2C, 0x2D, 1,    9,  8},  // INC XL, DEC XL
    {TCyclesTable::Index,   0x26, 0x2E, 8,    9, 11},  // LD XH,n; LD XL,n
    {TCyclesTable::Index,   0x44, 0x5C, 8,    9,  8},  // LD r,XH
    {TCyclesTable::Index,   0x7C, 0x7C, 1,    9,  8},
    {TCyclesTable::Index,   0x45, 0x5D, 8,    9,  8},  // LD r,XL
    {TCyclesTable::Index,   0x7D, 0x7D, 1,    9,  8},
    {TCyclesTable::Index,   0x60, 0x65, 1,    9,  8},  // LD XH,r
    {TCyclesTable::Index,   0x67, 0x67, 1,    9,  8},
    {TCyclesTable::Index,   0x68, 0x6D, 1,    9,  8},  // LD XL,r
    {TCyclesTable::Index,   0x6F, 0x6F, 1,    9,  8},
    {TCyclesTable::Index,   0x84, 0xBC, 8,    9,  8},  // ALU A,XH
    {TCyclesTable::Index,   0x85, 0xBD, 8,    9,  8},  // ALU A,XL
    {TCyclesTable::Index,   0x76, 0x76, 1,   19,  8},  // the HALT form
    {TCyclesTable::Index,   0xEB, 0xEB, 1,    0,  8},  // EX DE,X
    {TCyclesTable::Index,   0xFB, 0xFB, 1,    0,  8},  // the EI form
    {TCyclesTable::IndexCB, 0x00, 0x38, 8,    0, 23},  // rotates and shifts, copy to B
    {TCyclesTable::IndexCB, 0x01, 0x39, 8,    0, 23},  // rotates and shifts, copy to C
    {TCyclesTable::IndexCB, 0x02, 0x3A, 8,    0, 23},  // rotates and shifts, copy to D
    {TCyclesTable::IndexCB, 0x03, 0x3B, 8,    0, 23},  // rotates and shifts, copy to E
    {TCyclesTable::IndexCB, 0x04, 0x3C, 8,    0, 23},  // rotates and shifts, copy to H
    {TCyclesTable::IndexCB, 0x05, 0x3D, 8,    0, 23},  // rotates and shifts, copy to L
    {TCyclesTable::IndexCB, 0x07, 0x3F, 8,    0, 23},  // rotates and shifts, copy to A
    {TCyclesTable::IndexCB, 0x80, 0xF8, 8,    0, 23},  // RES and SET, copy to B
    {TCyclesTable::IndexCB, 0x81, 0xF9, 8,    0, 23},  // RES and SET, copy to C
    {TCyclesTable::IndexCB, 0x82, 0xFA, 8,    0, 23},  // RES and SET, copy to D
    {TCyclesTable::IndexCB, 0x83, 0xFB, 8,    0, 23},  // RES and SET, copy to E
    {TCyclesTable::IndexCB, 0x84, 0xFC, 8,    0, 23},  // RES and SET, copy to H
    {TCyclesTable::IndexCB, 0x85, 0xFD, 8,    0, 23},  // RES and SET, copy to L
    {TCyclesTable::IndexCB, 0x87, 0xFF, 8,    0, 23},  // RES and SET, copy to A
};

// T-states that instructions add beyond their table entry, in each timing.
struct TTimingExtra {
  uint32_t Specified, Manual;
};

inline constexpr TTimingExtra DjnzJumps{0, 5};              // DJNZ when B is not 0: 13/8
inline constexpr TTimingExtra RelativeJumpTaken{0, 5};      // JR cc when the condition holds: 12/7
inline constexpr TTimingExtra CallTaken{0, 7};              // CALL cc when the condition holds: 17/10
inline constexpr TTimingExtra ReturnTaken{0, 6};            // RET cc when the condition holds: 11/5
// LDIR, CPIR, INIR, LDDR, CPDR, INDR: the machine adds 5 for every pass, the
// first included (16 + 5n); the manual counts 21 for each pass that repeats.
inline constexpr TTimingExtra BlockPass{5, 0};
// Every pass of a repeating block instruction after which it repeats, OTIR
// and OTDR included (the machine: 16 in all, whatever the passes).
inline constexpr TTimingExtra BlockRepeat{0, 21};
inline constexpr TTimingExtra SingleOutput{5, 0};           // OUTI, OUTD: 21 against the manual's 16
// Accepting an interrupt: the machine counts nothing (IM 0: the executed opcode only).
inline constexpr TTimingExtra NmiAcceptance{0, 11};
inline constexpr TTimingExtra Mode0Acceptance{0, 2};        // on top of the opcode on the bus
inline constexpr TTimingExtra Mode1Acceptance{0, 13};
inline constexpr TTimingExtra Mode2Acceptance{0, 19};

namespace cycle_tables {

using TCycles = std::array<uint8_t, 256>;

constexpr const uint8_t* SpecifiedTable(TCyclesTable table) {
  constexpr const uint8_t* tables[] = {CyclesMain, CyclesCB, CyclesED, CyclesIndex, CyclesIndexCB};
  return tables[int(table)];
}

constexpr TCycles ManualCycles(TCyclesTable table) {
  const uint8_t* specified = SpecifiedTable(table);
  TCycles cycles{};
  std::array<bool, 256> changed{};
  for (int op = 0; op < 256; ++op) cycles[op] = specified[op];
  for (const TTimingChange& change : ManualTimingChanges) {
    if (change.Table != table) continue;
    for (int op = change.First; op <= change.Last; op += change.Step) {
      // A change names the figure it replaces and each figure is changed once;
      // a wrong list stops the build.
      if (specified[op] != change.Specified) throw "a timing change does not match the machine's table";
      if (changed[op]) throw "a figure is changed twice";
      changed[op] = true;
      cycles[op] = change.Manual;
    }
  }
  return cycles;
}

// The DD/FD opcodes that copy a plain instruction: 0 in the machine's index
// table, and no prefix (CB, DD, ED, FD) or listed change.
constexpr bool IsIndexPlainCopy(int op) {
  if (CyclesIndex[op] != 0 || op == 0xCB || op == 0xDD || op == 0xED || op == 0xFD) return false;
  for (const TTimingChange& change : ManualTimingChanges)
    if (change.Table == TCyclesTable::Index && op >= change.First && op <= change.Last &&
        (op - change.First) % change.Step == 0)
      return false;
  return true;
}

constexpr TCycles ManualIndexCycles() {
  TCycles cycles = ManualCycles(TCyclesTable::Index);
  const TCycles main = ManualCycles(TCyclesTable::Main);
  for (int op = 0; op < 256; ++op)
    if (IsIndexPlainCopy(op)) cycles[op] = uint8_t(4 + main[op]);
  return cycles;
}

}  // namespace cycle_tables

inline constexpr cycle_tables::TCycles ManualCyclesMain = cycle_tables::ManualCycles(TCyclesTable::Main);
inline constexpr cycle_tables::TCycles ManualCyclesCB = cycle_tables::ManualCycles(TCyclesTable::CB);
inline constexpr cycle_tables::TCycles ManualCyclesED = cycle_tables::ManualCycles(TCyclesTable::ED);
inline constexpr cycle_tables::TCycles ManualCyclesIndex = cycle_tables::ManualIndexCycles();
inline constexpr cycle_tables::TCycles ManualCyclesIndexCB = cycle_tables::ManualCycles(TCyclesTable::IndexCB);

// A timing as the handlers see it: the five tables and the extras, fixed at
// compile time, so that each timing's handlers hold their own constants and
// nothing chooses between the two while a frame runs (an extra of 0 leaves
// no instruction behind).
template <bool Manual>
struct TTiming {
  static constexpr const uint8_t* Main = Manual ? ManualCyclesMain.data() : CyclesMain;
  static constexpr const uint8_t* CB = Manual ? ManualCyclesCB.data() : CyclesCB;
  static constexpr const uint8_t* ED = Manual ? ManualCyclesED.data() : CyclesED;
  static constexpr const uint8_t* Index = Manual ? ManualCyclesIndex.data() : CyclesIndex;
  static constexpr const uint8_t* IndexCB = Manual ? ManualCyclesIndexCB.data() : CyclesIndexCB;
  static constexpr uint32_t Extra(TTimingExtra extra) { return Manual ? extra.Manual : extra.Specified; }
};

using TSpecifiedTiming = TTiming<false>;
using TManualTiming = TTiming<true>;
