// The mnemonic table against the manual's names, one row per instruction
// class of every group.
#include "mnemonics.h"

#include <gtest/gtest.h>


namespace {

// The rows below fill these fields by position, so changing their order means changing the whole
// table.
struct TNameCase {
  TOpcodeGroup Group;
  // The byte that selects the instruction once the prefixes are consumed. In DDCB and FDCB it is
  // the one after the displacement, so the row with 0x5E stands for DD CB d 5E.
  uint8_t Op;
  // Matched by content, so spacing, commas and brackets count. Lower-case n, nn, e and d stand for
  // operands, as the lookup gets no operand bytes.
  const char* Mnemonic;
};

TEST(Mnemonics, NameEveryClassAsTheManualDoes) {
  using enum TOpcodeGroup;
  // Several rows pin down exceptions to the regular pattern. DD 0x65 names IXH and IXL, but DD
  // 0x66 keeps plain H because its other operand is memory. In DDCB, 0xC4 splits into SET, bit 0
  // and register 4, so H is named as a second destination, while BIT stores no result and 0x58
  // reads the same as 0x5E. DD followed by FD is named as a fresh FD prefix, but DD followed by CB
  // or ED forms a combined one. Unassigned codes must give "(none)", and these differ by group:
  // 0x55 is unassigned in DDED, though 0x5D in ED is still RETN.
  const TNameCase cases[] = {
      {Main, 0x00, "NOP"},          {Main, 0x08, "EX AF,AF'"},     {Main, 0x10, "DJNZ e"},
      {Main, 0x18, "JR e"},         {Main, 0x38, "JR C,e"},        {Main, 0x21, "LD HL,nn"},
      {Main, 0x39, "ADD HL,SP"},    {Main, 0x02, "LD (BC),A"},     {Main, 0x1A, "LD A,(DE)"},
      {Main, 0x22, "LD (nn),HL"},   {Main, 0x2A, "LD HL,(nn)"},    {Main, 0x32, "LD (nn),A"},
      {Main, 0x3A, "LD A,(nn)"},    {Main, 0x33, "INC SP"},        {Main, 0x0B, "DEC BC"},
      {Main, 0x34, "INC (HL)"},     {Main, 0x2D, "DEC L"},         {Main, 0x36, "LD (HL),n"},
      {Main, 0x07, "RLCA"},         {Main, 0x1F, "RRA"},           {Main, 0x27, "DAA"},
      {Main, 0x3F, "CCF"},          {Main, 0x41, "LD B,C"},        {Main, 0x76, "HALT"},
      {Main, 0x77, "LD (HL),A"},    {Main, 0x6E, "LD L,(HL)"},     {Main, 0x8E, "ADC A,(HL)"},
      {Main, 0x97, "SUB A"},        {Main, 0x9C, "SBC A,H"},       {Main, 0xA8, "XOR B"},
      {Main, 0xBE, "CP (HL)"},      {Main, 0xC0, "RET NZ"},        {Main, 0xF1, "POP AF"},
      {Main, 0xC9, "RET"},          {Main, 0xD9, "EXX"},           {Main, 0xE9, "JP (HL)"},
      {Main, 0xF9, "LD SP,HL"},     {Main, 0xEA, "JP PE,nn"},      {Main, 0xC3, "JP nn"},
      {Main, 0xCB, "prefix CB"},    {Main, 0xD3, "OUT (n),A"},     {Main, 0xDB, "IN A,(n)"},
      {Main, 0xE3, "EX (SP),HL"},   {Main, 0xEB, "EX DE,HL"},      {Main, 0xF3, "DI"},
      {Main, 0xFB, "EI"},           {Main, 0xFC, "CALL M,nn"},     {Main, 0xE5, "PUSH HL"},
      {Main, 0xCD, "CALL nn"},      {Main, 0xDD, "prefix DD"},     {Main, 0xED, "prefix ED"},
      {Main, 0xFD, "prefix FD"},    {Main, 0xFE, "CP n"},          {Main, 0xFF, "RST 38H"},
      {CB, 0x00, "RLC B"},          {CB, 0x36, "SLL (HL)"},        {CB, 0x3F, "SRL A"},
      {CB, 0x5E, "BIT 3,(HL)"},     {CB, 0x87, "RES 0,A"},         {CB, 0xFC, "SET 7,H"},
      {ED, 0x40, "IN B,(C)"},       {ED, 0x70, "IN F,(C)"},        {ED, 0x79, "OUT (C),A"},
      {ED, 0x71, "(none)"},         {ED, 0x42, "SBC HL,BC"},       {ED, 0x7A, "ADC HL,SP"},
      {ED, 0x43, "LD (nn),BC"},     {ED, 0x6B, "LD HL,(nn)"},      {ED, 0x44, "NEG"},
      {ED, 0x4C, "(none)"},         {ED, 0x45, "RETN"},            {ED, 0x4D, "RETI"},
      {ED, 0x5D, "RETN"},           {ED, 0x46, "IM 0"},            {ED, 0x4E, "IM 0/1"},
      {ED, 0x56, "IM 1"},           {ED, 0x7E, "IM 2"},            {ED, 0x47, "LD I,A"},
      {ED, 0x4F, "LD R,A"},         {ED, 0x57, "LD A,I"},          {ED, 0x5F, "LD A,R"},
      {ED, 0x67, "RRD"},            {ED, 0x6F, "RLD"},             {ED, 0x77, "(none)"},
      {ED, 0xA0, "LDI"},            {ED, 0xA9, "CPD"},             {ED, 0xB2, "INIR"},
      {ED, 0xBB, "OTDR"},           {ED, 0xA4, "(none)"},          {ED, 0x00, "(none)"},
      {ED, 0xED, "prefix ED"},      {DD, 0x21, "LD IX,nn"},        {DD, 0x09, "ADD IX,BC"},
      {DD, 0x29, "ADD IX,IX"},      {DD, 0x22, "LD (nn),IX"},      {DD, 0x24, "INC IXH"},
      {DD, 0x2E, "LD IXL,n"},       {DD, 0x34, "INC (IX+d)"},      {DD, 0x36, "LD (IX+d),n"},
      {DD, 0x44, "LD B,IXH"},       {DD, 0x66, "LD H,(IX+d)"},     {DD, 0x74, "LD (IX+d),H"},
      {DD, 0x65, "LD IXH,IXL"},     {DD, 0x76, "HALT"},            {DD, 0x86, "ADD A,(IX+d)"},
      {DD, 0xBD, "CP IXL"},         {DD, 0xE1, "POP IX"},          {DD, 0xE3, "EX (SP),IX"},
      {DD, 0xE9, "JP (IX)"},        {DD, 0xEB, "EX DE,IX"},        {DD, 0xF9, "LD SP,IX"},
      {DD, 0x01, "LD BC,nn"},       {DD, 0xD9, "EXX"},             {DD, 0xCB, "prefix DD CB"},
      {DD, 0xED, "prefix DD ED"},   {DD, 0xFD, "prefix FD"},       {FD, 0x7E, "LD A,(IY+d)"},
      {FD, 0x2A, "LD IY,(nn)"},     {FD, 0x6C, "LD IYL,IYH"},      {FD, 0xCB, "prefix FD CB"},
      {DDCB, 0x06, "RLC (IX+d)"},   {DDCB, 0x5E, "BIT 3,(IX+d)"},  {DDCB, 0x58, "BIT 3,(IX+d)"},
      {DDCB, 0x00, "RLC (IX+d),B"}, {DDCB, 0xC4, "SET 0,(IX+d),H"}, {FDCB, 0xBE, "RES 7,(IY+d)"},
      {DDED, 0x42, "SBC IX,BC"},    {DDED, 0x6A, "ADC IX,IX"},     {DDED, 0x63, "LD (nn),IX"},
      {DDED, 0x60, "IN IXH,(C)"},   {DDED, 0x69, "OUT (C),IXL"},   {DDED, 0x67, "RRD (IX+d)"},
      {DDED, 0xB0, "LDIR (IX)"},    {DDED, 0xB1, "CPIR"},          {DDED, 0x45, "RETN"},
      {DDED, 0x55, "(none)"},       {DDED, 0xED, "prefix DD ED"},  {FDED, 0x6F, "RLD (IY+d)"},
      {FDED, 0x4B, "LD BC,(nn)"},   {FDED, 0xA8, "LDD (IY)"},
  };
  // A mismatch doesn't end the loop, because EXPECT_EQ records the failure and goes on; one run
  // therefore lists all the wrong rows.
  for (const TNameCase& c : cases) {
    // The message gives the group's prefix and the opcode in hex, since the two names alone would
    // not tell which row failed: "(none)" and RETN occur in several. The cast to int is needed
    // because a uint8_t would be streamed as a character.
    EXPECT_EQ(Z80Mnemonic(c.Group, c.Op), c.Mnemonic)
        << Z80GroupPrefix(c.Group) << " " << std::hex << int(c.Op);
  }
}

}  // namespace
