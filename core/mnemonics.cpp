// The mnemonic tables, built at compile time from the opcode's bit fields as
// the Zilog manual lays them out: x (bits 7-6), y (bits 5-3), z (bits 2-0),
// p (bits 5-4) and q (bit 3). One description per group serves the plain and
// both index variants, with HL, H, L and (HL) written as IX, IXH, IXL and
// (IX+d) (or the IY names) where the index group replaces them.
#include "mnemonics.h"

#include <array>
#include <cstddef>

namespace {

// One byte is kept back as a terminator, which leaves 19 characters. The longest texts are of the
// form "RES 0,(IX+d),B", 14 characters.
constexpr std::size_t MnemonicCapacity = 20;

// A mnemonic held in place, so that the tables need no construction at run time.
struct TMnemonicText {
  char Text[MnemonicCapacity]{};
  std::size_t Length = 0;

  constexpr TMnemonicText& operator<<(std::string_view part) {
    for (char ch : part) {
      // Characters beyond the capacity are dropped without an error, so a longer mnemonic needs a
      // larger MnemonicCapacity. The last byte is never written and stays zero.
      if (Length + 1 < MnemonicCapacity) Text[Length++] = ch;
    }
    return *this;
  }
  // Only 0 to 9 come out as a digit. BitGroup passes the bit number y, which is at most 7.
  constexpr TMnemonicText& operator<<(unsigned digit) {
    const char text[2] = {char('0' + digit), 0};
    return *this << std::string_view(text, 1);
  }
};

enum class TIndexName { HL, IX, IY };

// The names that HL and its parts take in a group.
struct TNames {
  std::string_view Pair, High, Low, Memory;
};

constexpr TNames NamesOf(TIndexName index) {
  if (index == TIndexName::IX) return {"IX", "IXH", "IXL", "(IX+d)"};
  if (index == TIndexName::IY) return {"IY", "IYH", "IYL", "(IY+d)"};
  return {"HL", "H", "L", "(HL)"};
}

// Indexed by register code. Register answers code 6 from the group's names before it gets here;
// BitGroup reads entry 6 directly for the plain CB group.
constexpr std::string_view PlainRegisters[8] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};

// Register code 0-7; with a memory operand in the same instruction, H and L
// stay H and L.
constexpr std::string_view Register(TIndexName index, unsigned code, bool besideMemory = false) {
  const TNames names = NamesOf(index);
  // Opcode 66 in the DD table reads "LD H,(IX+d)" because the other operand is memory, while 65
  // reads "LD IXH,IXL".
  if (code == 4 && !besideMemory) return names.High;
  if (code == 5 && !besideMemory) return names.Low;
  if (code == 6) return names.Memory;
  return PlainRegisters[code];
}

constexpr std::string_view Pair(TIndexName index, unsigned p) {
  // Slot 2 is blank because that pair depends on the index and is taken from NamesOf.
  constexpr std::string_view pairs[4] = {"BC", "DE", "", "SP"};
  return p == 2 ? NamesOf(index).Pair : pairs[p];
}

// Pair code 3 means AF for PUSH and POP but SP in the other instructions, so those two must not
// call Pair directly.
constexpr std::string_view PushPair(TIndexName index, unsigned p) { return p == 3 ? "AF" : Pair(index, p); }

// JR uses just the first four, through y - 4; RET, JP and CALL use all eight.
constexpr std::string_view Conditions[8] = {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"};
// Each entry carries its own separator, so the operand is appended directly: "ADD A," and "B" give
// "ADD A,B", "SUB " and "B" give "SUB B".
constexpr std::string_view Accumulator[8] = {"ADD A,", "ADC A,", "SUB ", "SBC A,", "AND ", "XOR ", "OR ", "CP "};
constexpr std::string_view AccumulatorRotates[8] = {"RLCA", "RRCA", "RLA", "RRA", "DAA", "CPL", "SCF", "CCF"};
constexpr std::string_view RotatesShifts[8] = {"RLC ", "RRC ", "RL ", "RR ", "SLA ", "SRA ", "SLL ", "SRL "};
constexpr std::string_view RestartTargets[8] = {"00H", "08H", "10H", "18H", "20H", "28H", "30H", "38H"};
// The row is y - 4 and the column is z. B8 has y 7 and z 0, which selects LDDR.
constexpr std::string_view BlockInstructions[4][4] = {
    {"LDI", "CPI", "INI", "OUTI"},
    {"LDD", "CPD", "IND", "OUTD"},
    {"LDIR", "CPIR", "INIR", "OTIR"},
    {"LDDR", "CPDR", "INDR", "OTDR"},
};

constexpr std::string_view NoInstruction = "(none)";

struct TFields {
  unsigned x, y, z, p, q;
};

// op must be below 256, or x would leave 0-3. For 3A the fields are x 0, y 7, z 2, p 3 and q 1,
// which Unprefixed turns into "LD A,(nn)".
constexpr TFields FieldsOf(unsigned op) {
  const unsigned y = (op >> 3) & 7;
  return {op >> 6, y, op & 7, y >> 1, y & 1};
}

constexpr TMnemonicText Unprefixed(TIndexName index, unsigned op) {
  const auto [x, y, z, p, q] = FieldsOf(op);
  const TNames names = NamesOf(index);
  TMnemonicText m;
  if (x == 0) {
    if (z == 0) {
      if (y == 0) m << "NOP";
      else if (y == 1) m << "EX AF,AF'";
      else if (y == 2) m << "DJNZ e";
      else if (y == 3) m << "JR e";
      else m << "JR " << Conditions[y - 4] << ",e";
    } else if (z == 1) {
      if (q == 0) m << "LD " << Pair(index, p) << ",nn";
      else m << "ADD " << names.Pair << "," << Pair(index, p);
    } else if (z == 2) {
      constexpr std::string_view targets[4] = {"(BC)", "(DE)", "(nn)", "(nn)"};
      // Only p 2 moves a whole pair; the other three move A. So 22 is "LD (nn),HL" and 32 is "LD
      // (nn),A".
      const std::string_view other = p == 2 ? names.Pair : "A";
      if (q == 0) m << "LD " << targets[p] << "," << other;
      else m << "LD " << other << "," << targets[p];
    } else if (z == 3) {
      m << (q == 0 ? "INC " : "DEC ") << Pair(index, p);
    } else if (z == 4) {
      m << "INC " << Register(index, y);
    } else if (z == 5) {
      m << "DEC " << Register(index, y);
    } else if (z == 6) {
      m << "LD " << Register(index, y) << ",n";
    } else {
      m << AccumulatorRotates[y];
    }
  } else if (x == 1) {
    // 76 would otherwise read as a load from (HL) to (HL), so it has to be caught first. In the
    // load below, each operand is told whether the other one is memory.
    if (y == 6 && z == 6) m << "HALT";
    else m << "LD " << Register(index, y, z == 6) << "," << Register(index, z, y == 6);
  } else if (x == 2) {
    m << Accumulator[y] << Register(index, z);
  } else if (z == 0) {
    m << "RET " << Conditions[y];
  } else if (z == 1) {
    // JP takes its target from the register itself, without a displacement, so the parentheses go
    // around Pair instead of using Memory: E9 in the DD table is "JP (IX)".
    if (q == 0) m << "POP " << PushPair(index, p);
    else if (p == 0) m << "RET";
    else if (p == 1) m << "EXX";
    else if (p == 2) m << "JP (" << names.Pair << ")";
    else m << "LD SP," << names.Pair;
  } else if (z == 2) {
    m << "JP " << Conditions[y] << ",nn";
  } else if (z == 3) {
    if (y == 0) m << "JP nn";
    else if (y == 1) m << "prefix " << (index == TIndexName::HL ? "CB" : index == TIndexName::IX ? "DD CB" : "FD CB");
    else if (y == 2) m << "OUT (n),A";
    else if (y == 3) m << "IN A,(n)";
    else if (y == 4) m << "EX (SP)," << names.Pair;
    else if (y == 5) m << "EX DE," << names.Pair;
    else if (y == 6) m << "DI";
    else m << "EI";
  } else if (z == 4) {
    m << "CALL " << Conditions[y] << ",nn";
  } else if (z == 5) {
    // A DD or FD replaces an earlier index prefix, so its text is the same in every table. ED
    // keeps the earlier prefix and names the combined group.
    if (q == 0) m << "PUSH " << PushPair(index, p);
    else if (p == 0) m << "CALL nn";
    else if (p == 1) m << "prefix DD";
    else if (p == 2) m << "prefix " << (index == TIndexName::HL ? "ED" : index == TIndexName::IX ? "DD ED" : "FD ED");
    else m << "prefix FD";
  } else if (z == 6) {
    m << Accumulator[y] << "n";
  } else {
    m << "RST " << RestartTargets[y];
  }
  return m;
}

// CB op on a register or (HL); DD CB / FD CB op on (X+d), with the register
// that also receives the result after a comma.
constexpr TMnemonicText BitGroup(TIndexName index, unsigned op) {
  const auto [x, y, z, p, q] = FieldsOf(op);
  (void)p, (void)q;
  const bool indexed = index != TIndexName::HL;
  // In the index groups the operand is memory whatever z holds.
  const std::string_view operand = indexed ? NamesOf(index).Memory : PlainRegisters[z];
  TMnemonicText m;
  if (x == 0) m << RotatesShifts[y] << operand;
  else if (x == 1) m << "BIT " << y << "," << operand;
  else m << (x == 2 ? "RES " : "SET ") << y << "," << operand;
  // BIT writes nothing back, and z 6 names no register. In DD CB, 00 is "RLC (IX+d),B" and 06 is
  // "RLC (IX+d)". The copy goes to the plain H or L, hence PlainRegisters.
  if (indexed && x != 1 && z != 6) m << "," << PlainRegisters[z];
  return m;
}

constexpr TMnemonicText EDGroup(TIndexName index, unsigned op) {
  const auto [x, y, z, p, q] = FieldsOf(op);
  const TNames names = NamesOf(index);
  const bool indexed = index != TIndexName::HL;
  TMnemonicText m;
  // Tested before the fields, because ED has x 3 and would end up as "(none)".
  if (op == 0xED) {
    m << "prefix " << (indexed ? (index == TIndexName::IX ? "DD ED" : "FD ED") : "ED");
  } else if (x == 1) {
    if (z == 0) {
      // Register would return the memory name for y 6, so 70 is given F instead: "IN F,(C)".
      m << "IN " << (y == 6 ? "F" : Register(index, y)) << ",(C)";
    } else if (z == 1) {
      if (y == 6) m << NoInstruction;
      else m << "OUT (C)," << Register(index, y);
    } else if (z == 2) {
      m << (q == 0 ? "SBC " : "ADC ") << names.Pair << "," << Pair(index, p);
    } else if (z == 3) {
      if (q == 0) m << "LD (nn)," << Pair(index, p);
      else m << "LD " << Pair(index, p) << ",(nn)";
    } else if (z == 4) {
      m << (y == 0 ? "NEG" : NoInstruction);
    } else if (z == 5) {
      // The repeats of RETN exist only without an index: 55 is "RETN" after ED but "(none)" after
      // DD ED.
      if (y == 1) m << "RETI";
      else if (y == 0 || !indexed) m << "RETN";
      else m << NoInstruction;
    } else if (z == 6) {
      constexpr std::string_view modes[4] = {"IM 0", "IM 0/1", "IM 1", "IM 2"};
      // The upper half of y repeats the lower, so 66, with y 4, is "IM 0" again.
      m << modes[y & 3];
    } else {
      constexpr std::string_view transfers[4] = {"LD I,A", "LD R,A", "LD A,I", "LD A,R"};
      if (y < 4) m << transfers[y];
      else if (y < 6) m << (y == 4 ? "RRD" : "RLD") << (indexed ? " " : "") << (indexed ? names.Memory : "");
      else m << NoInstruction;
    }
  } else if (x == 2 && y >= 4 && z <= 3) {
    m << BlockInstructions[y - 4][z];
    // Only the LDI, LDD, LDIR and LDDR column shows the index pair: B0 after DD ED is "LDIR (IX)",
    // while B1 stays "CPIR".
    if (indexed && z == 0) m << " (" << names.Pair << ")";
  } else {
    m << NoInstruction;
  }
  return m;
}

constexpr TMnemonicText Entry(TOpcodeGroup group, unsigned op) {
  switch (group) {
    case TOpcodeGroup::Main: return Unprefixed(TIndexName::HL, op);
    case TOpcodeGroup::CB: return BitGroup(TIndexName::HL, op);
    case TOpcodeGroup::ED: return EDGroup(TIndexName::HL, op);
    case TOpcodeGroup::DD: return Unprefixed(TIndexName::IX, op);
    case TOpcodeGroup::FD: return Unprefixed(TIndexName::IY, op);
    case TOpcodeGroup::DDCB: return BitGroup(TIndexName::IX, op);
    case TOpcodeGroup::FDCB: return BitGroup(TIndexName::IY, op);
    case TOpcodeGroup::DDED: return EDGroup(TIndexName::IX, op);
    case TOpcodeGroup::FDED: return EDGroup(TIndexName::IY, op);
  }
  // Reached only by a value outside the enumerators, and gives an empty text.
  return {};
}

using TMnemonicTable = std::array<std::array<TMnemonicText, 256>, OpcodeGroupCount>;

constexpr TMnemonicTable MakeMnemonicTable() {
  TMnemonicTable table{};
  // The loop casts 0 to 8 to TOpcodeGroup, so the enumerators must stay consecutive from 0 and
  // match OpcodeGroupCount. A new group also needs a case in Entry and a prefix in Z80GroupPrefix.
  for (int group = 0; group < OpcodeGroupCount; ++group)
    for (unsigned op = 0; op < 256; ++op) table[group][op] = Entry(TOpcodeGroup(group), op);
  return table;
}

// Holds 9 x 256 = 2304 entries, all computed by the compiler.
constinit const TMnemonicTable Mnemonics = MakeMnemonicTable();

}  // namespace

// The view points into the static table, so it stays valid for the whole run and the caller frees
// nothing. group is used as an index unchecked and must be a real enumerator.
std::string_view Z80Mnemonic(TOpcodeGroup group, uint8_t op) {
  const TMnemonicText& entry = Mnemonics[std::size_t(group)][op];
  return {entry.Text, entry.Length};
}

std::string_view Z80GroupPrefix(TOpcodeGroup group) {
  // Must follow the order of TOpcodeGroup. In the two index bit groups the displacement d comes
  // before the opcode, so it belongs to the prefix.
  constexpr std::string_view prefixes[OpcodeGroupCount] = {"", "CB", "ED", "DD", "FD", "DD CB d", "FD CB d", "DD ED", "FD ED"};
  return prefixes[std::size_t(group)];
}
