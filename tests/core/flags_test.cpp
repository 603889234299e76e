// The shared flag rules, seen through the instructions that use them.
#include "flags.h"

#include <array>
#include <vector>

#include "reference_z80.h"
#include "z80_fixture.h"

namespace {

// Checks what arithmetic, logic, decimal-adjust, rotate and carry instructions leave in A, F and
// HL. Worked cases put one opcode in memory, step the fixture's context c once and compare the
// registers with literals. The table tests index the flag tables directly and derive the expected
// entries from plain integer arithmetic or literals, with no instruction in between. The last test
// steps ADC and SBC beside a reference Z80 that has its own memory and registers.
struct TFlagCase {
  const char* Name;
  std::vector<uint8_t> Code;
  uint8_t A, F;            // before
  uint16_t HL, Operand;    // HL, and the pair (BC/DE) or byte (B) operand
  uint8_t ExpectedA, ExpectedF;
  uint16_t ExpectedHL;
};

class FlagRules : public Z80Fixture, public ::testing::WithParamInterface<TFlagCase> {};

TEST_P(FlagRules, GiveTheResultAndFlags) {
  const TFlagCase& t = GetParam();
  c.A = t.A;
  c.F = t.F;
  c.SetHL(t.HL);
  c.SetDE(t.Operand);
  // Both operand kinds share one field: ADD HL,DE reads DE, while the 8-bit operations read B,
  // which gets the low byte.
  c.B = uint8_t(t.Operand);
  for (size_t i = 0; i < t.Code.size(); ++i) Memory[i] = t.Code[i];
  Step();
  SCOPED_TRACE(Named(t.Code));
  EXPECT_EQ(c.A, t.ExpectedA);
  EXPECT_EQ(c.F, t.ExpectedF) << std::hex << int(c.F);
  EXPECT_EQ(c.HL(), t.ExpectedHL);
}

constexpr uint8_t AddAB = 0x80, SubB = 0x90, CpB = 0xB8, AndB = 0xA0, IncA = 0x3C, DecA = 0x3D;
constexpr uint8_t AddHLDE = 0x19, Daa = 0x27, Rlca = 0x07, Rla = 0x17, Ccf = 0x3F, Scf = 0x37;

// F holds S 0x80, Z 0x40, bit 5 0x20, H 0x10, bit 3 0x08, P/V 0x04, N 0x02 and C 0x01, so 0x7F + 1
// = 0x80 gives S, H and P/V, 0x94. INC and DEC keep bits 5 and 3 as F had them: DecHalfBorrow
// expects 0x12 although 0x0F has bit 3. DAA takes them from its result, as 0x0E for 0x09 shows.
INSTANTIATE_TEST_SUITE_P(
    Examples, FlagRules,
    ::testing::Values(
        TFlagCase{"AddOverflow", {AddAB}, 0x7F, 0x00, 0, 0x01, 0x80, 0x94, 0},
        TFlagCase{"SubOverflow", {SubB}, 0x80, 0x00, 0, 0x01, 0x7F, 0x16, 0},
        TFlagCase{"CompareIgnoresOperandBits53", {CpB}, 0x20, 0x00, 0, 0x28, 0x20, 0x93, 0},
        TFlagCase{"AndZero", {AndB}, 0x0F, 0x00, 0, 0xF0, 0x00, 0x54, 0},
        TFlagCase{"IncKeepsCarryAndBits53", {IncA}, 0x7F, 0x29, 0, 0, 0x80, 0xBD, 0},
        TFlagCase{"DecToZero", {DecA}, 0x01, 0x00, 0, 0, 0x00, 0x42, 0},
        TFlagCase{"DecHalfBorrow", {DecA}, 0x10, 0x00, 0, 0, 0x0F, 0x12, 0},
        TFlagCase{"AddHLHalfCarry", {AddHLDE}, 0, 0x00, 0x0FFF, 0x0001, 0, 0x10, 0x1000},
        TFlagCase{"AddHLNoHalfCarry", {AddHLDE}, 0, 0x10, 0x1000, 0x1000, 0, 0x00, 0x2000},
        TFlagCase{"AddHLWrapKeepsZ", {AddHLDE}, 0, 0xEC, 0xFFFF, 0x0001, 0, 0xFD, 0x0000},
        TFlagCase{"DaaAddLowDigit", {Daa}, 0x3C, 0x00, 0, 0, 0x42, 0x14, 0},
        TFlagCase{"DaaAddBothDigits", {Daa}, 0x9A, 0x00, 0, 0, 0x00, 0x55, 0},
        TFlagCase{"DaaSubtractHalf", {Daa}, 0x0F, 0x12, 0, 0, 0x09, 0x0E, 0},
        TFlagCase{"DaaSubtractCarry", {Daa}, 0x00, 0x03, 0, 0, 0xA0, 0xA7, 0},
        TFlagCase{"RlcaCarriesBit7", {Rlca}, 0x80, 0x00, 0, 0, 0x01, 0x01, 0},
        TFlagCase{"RlaKeepsZ", {Rla}, 0x80, 0x40, 0, 0, 0x00, 0x41, 0},
        TFlagCase{"CcfMovesCarryToHalf", {Ccf}, 0, 0x01, 0, 0, 0, 0x10, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

using CarryFlagInstructions = Z80Fixture;

TEST_F(CarryFlagInstructions, ScfAfterCcfSetsCarryAndClearsHalf) {
  c.F = FlagC;
  Run({Ccf});
  ASSERT_EQ(c.F, FlagH);
  Run({Scf});
  EXPECT_EQ(c.F, FlagC);
}

// The tables against an independent reading of each rule.
TEST(FlagTables, IncAndDecFollowTheirRule) {
  // Both tables are indexed by the value before the operation, so IncFlags[0x7F] describes the
  // result 0x80.
  for (int v = 0; v < 256; ++v) {
    const uint8_t inc = uint8_t(v + 1), dec = uint8_t(v - 1);
    EXPECT_EQ(bool(IncFlags[v] & FlagZ), v == 0xFF);
    EXPECT_EQ(bool(IncFlags[v] & FlagPV), v == 0x7F);
    EXPECT_EQ(bool(IncFlags[v] & FlagH), (v & 0xF) == 0xF);
    EXPECT_EQ(IncFlags[v] & (FlagS | Flag5 | Flag3), inc & 0xA8);
    // C is 0 in both tables because INC and DEC leave the carry alone; the instruction has to
    // bring in the old one.
    EXPECT_EQ(IncFlags[v] & (FlagN | FlagC), 0);
    EXPECT_EQ(bool(DecFlags[v] & FlagZ), v == 0x01);
    EXPECT_EQ(bool(DecFlags[v] & FlagPV), v == 0x80);
    EXPECT_EQ(bool(DecFlags[v] & FlagH), (v & 0xF) == 0x0);
    EXPECT_EQ(DecFlags[v] & (FlagS | Flag5 | Flag3), dec & 0xA8);
    EXPECT_EQ(DecFlags[v] & (FlagN | FlagC), FlagN);
  }
}

TEST(FlagTables, DaaMakesValidBcdAfterBcdAdditionAndSubtraction) {
  auto bcd = [](int n) { return uint8_t((n / 10) << 4 | n % 10); };
  for (int x = 0; x < 100; ++x)
    for (int y = 0; y < 100; ++y) {
      const int a = bcd(x), b = bcd(y);
      const int sum = a + b;
      const bool half = ((a & 0xF) + (b & 0xF)) > 0xF;
      // The index is A in the low byte, then C as bit 8, N as bit 9 and H as bit 10. For 19 + 28,
      // 0x19 + 0x28 = 0x41 with a half carry, so entry 0x441 must hold 0x47.
      const TResultFlags added = DaaTable[((sum > 0xFF) | (half ? 4 : 0)) << 8 | (sum & 0xFF)];
      ASSERT_EQ(added.Result, bcd((x + y) % 100)) << x << "+" << y;
      // The decimal carry can appear without a binary one: 0x50 + 0x50 = 0xA0 enters with C clear
      // and must leave 0x00 with C set.
      ASSERT_EQ(bool(added.Flags & FlagC), x + y >= 100);
      const int difference = a - b;
      const bool borrowHalf = (a & 0xF) < (b & 0xF);
      // N is set here. For 5 - 7 the difference 0xFE comes with C and H, so entry 0x7FE must hold
      // 0x98 with C still set.
      const TResultFlags subtracted = DaaTable[((difference < 0) | 2 | (borrowHalf ? 4 : 0)) << 8 | (difference & 0xFF)];
      ASSERT_EQ(subtracted.Result, bcd((x - y + 100) % 100)) << x << "-" << y;
      ASSERT_EQ(bool(subtracted.Flags & FlagC), x < y);
    }
}

TEST(FlagTables, NegAndSignZeroExamples) {
  EXPECT_EQ(NegTable[0x00].Result, 0x00);
  EXPECT_EQ(NegTable[0x00].Flags, 0x42);
  EXPECT_EQ(NegTable[0x01].Result, 0xFF);
  EXPECT_EQ(NegTable[0x01].Flags, 0xBB);
  EXPECT_EQ(NegTable[0x80].Result, 0x80);
  EXPECT_EQ(NegTable[0x80].Flags, 0x87);
  EXPECT_EQ(NegTable[0xFF].Result, 0x01);
  EXPECT_EQ(NegTable[0xFF].Flags, 0x13);
  // Only S and Z are in this table; bits 5 and 3 of the value are left out, so entry 0x28 is 0.
  for (int v = 0; v < 256; ++v) EXPECT_EQ(SignZeroFlags[v], v == 0 ? 0x40 : v >= 0x80 ? 0x80 : 0x00);
}

// Every 8-bit ADC and SBC, over every operand pair and carry, against the
// reference Z80's reading of the rule.
using ArithmeticSweep = Z80Fixture;

TEST_F(ArithmeticSweep, AdcAndSbcAgreeWithTheReferenceForEveryOperandPair) {
  static std::array<uint8_t, 65536> referenceMemory{};
  std::vector<TBusAccess> referenceAccesses;
  TReferenceZ80 reference(referenceMemory, referenceAccesses, [](uint16_t) { return uint8_t(0xFF); });
  Recording = false;
  for (const uint8_t op : {uint8_t(0x88), uint8_t(0x98)})  // ADC A,B; SBC A,B
    for (int carry = 0; carry < 2; ++carry)
      for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
          // The loop's carry is already bit 0 of F, the C flag. Bits 5 and 3 start set so that the
          // comparison also covers what becomes of them.
          const uint8_t flags = uint8_t(carry | Flag5 | Flag3);
          c.PC = 0, c.A = uint8_t(a), c.B = uint8_t(b), c.F = flags;
          Memory[0] = op;
          Step();
          reference.Registers = TReferenceRegisters{};
          reference.Registers.A = uint8_t(a), reference.Registers.B = uint8_t(b), reference.Registers.F = flags;
          referenceMemory[0] = op;
          reference.Step();
          // The log is not compared, and without this it would grow over all 262144 steps.
          referenceAccesses.clear();
          ASSERT_EQ(c.A, reference.Registers.A) << Instruction(TOpcodeGroup::Main, op) << ": " << a << ", " << b << ", carry " << carry;
          ASSERT_EQ(c.F, reference.Registers.F) << Instruction(TOpcodeGroup::Main, op) << ": " << a << ", " << b << ", carry " << carry;
        }
}

}  // namespace
