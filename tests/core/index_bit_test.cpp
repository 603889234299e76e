// The DD CB d op and FD CB d op group: the CB operations on (IX+d) and (IY+d),
// with the result also copied into a register by the operand field.
#include <cstdint>
#include <ostream>
#include <vector>

#include "reference_cb.h"
#include "z80_fixture.h"

namespace {

// Runs the four-byte indexed bit instructions for both prefixes and checks memory, registers,
// flags, bus order and T-states. Each test loads marker registers, points IX or IY at a base, puts
// a byte at the effective address and runs one instruction. Most then compare the whole register
// set with a copy taken before the run and changed only where the instruction should act, so a
// stray write to another register fails too. One test sweeps all opcodes against the CB reference;
// the others use literal results that do not depend on it.
constexpr uint16_t CodeAddress = 0x8000;
constexpr uint16_t IndexBase = 0x6000;  // the index register, unless a case says otherwise
constexpr uint16_t MarkerHL = 0x4321;
// In the operand field, 6 stands for memory alone: the result goes to (X+d) and no register
// receives a copy.
constexpr unsigned MemoryField = 6;


// The register is a member pointer, so one test body can set and check IX or IY through
// c.*variant.Register.
struct TIndexVariant {
  const char* Name;
  uint8_t Prefix;
  uint16_t TZ80Context::*Register;
  TOpcodeGroup Group;
};

const TIndexVariant Variants[] = {{"IX", 0xDD, &TZ80Context::IX, TOpcodeGroup::DDCB},
                                 {"IY", 0xFD, &TZ80Context::IY, TOpcodeGroup::FDCB}};

// The top two bits pick the quarter, and 01, the opcodes 0x40 to 0x7F, is BIT.
bool IsBit(uint8_t op) { return op / 64 == 1; }
// For example, 0x80 (RES 0) copies its result to B, 0x86 has field 6 and does not, and 0x40 is a
// BIT and has no result to store.
bool CopiesToRegister(uint8_t op) { return !IsBit(op) && (op & 7) != MemoryField; }

class IndexBitGroup : public Z80Fixture {
 protected:
  // The markers, with the chosen index register at base and the other one
  // well away from it.
  void LoadMarkers(const TIndexVariant& variant, uint16_t base) {
    // The fixture's markers go in first, since the chosen index register must end up with base and
    // not with a marker.
    Z80Fixture::LoadMarkers(MarkerHL);
    c.*variant.Register = base;
    c.PC = CodeAddress;
    c.R = 0;
  }

  // The displacement comes before the operation byte, unlike in the other indexed instructions,
  // where it follows the opcode. The return value is the T-states counted for the instruction.
  uint32_t RunIndexBit(const TIndexVariant& variant, uint8_t displacement, uint8_t op) {
    return Run({variant.Prefix, 0xCB, displacement, op});
  }
};

// Results and flags are those of the CB operation on the byte at the effective
// address, as the CB reference computes them.
TEST_F(IndexBitGroup, EveryOpcodeMatchesTheCBReferenceOnMemory) {
  for (const TIndexVariant& variant : Variants) {
    for (int op = 0; op < 256; ++op) {
      const unsigned field = op & 7;
      for (int v = 0; v < 256; ++v) {
        // The last two values are complements, so between them each flag is seen both set and
        // clear with a mixture of the others.
        for (uint8_t f : {0x00, 0xFF, 0x29, 0xD6}) {
          // Since 37 is odd, the 256 values of v give each opcode all 256 displacements, negative
          // ones included.
          const uint8_t d = uint8_t(v * 37 + op);
          const uint16_t address = uint16_t(IndexBase + int8_t(d));

          const TCBOutcome expected = ReferenceCB(uint8_t(op), uint8_t(v), f);
          const uint8_t cbResult = expected.Result, cbFlags = expected.F;

          LoadMarkers(variant, IndexBase);
          c.F = f;
          c.R = uint8_t(v + op);
          Memory[address] = uint8_t(v);
          // The copy is taken after the setup and before the run. Whatever is not changed in it
          // below must come out of the instruction untouched.
          TZ80Context want = c;
          const uint32_t cycles = RunIndexBit(variant, d, uint8_t(op));

          want.F = cbFlags;
          want.PC = CodeAddress + 4;
          want.R = AdvanceR(want.R, 3);
          if (CopiesToRegister(uint8_t(op))) want.*RegisterFields[field] = cbResult;
          // The byte is read after all four code bytes, and the write comes last. BIT has no write
          // at all.
          std::vector<TBusAccess> wantAccesses = {{TBusAccess::Read, CodeAddress, variant.Prefix},
                                                  {TBusAccess::Read, CodeAddress + 1, 0xCB},
                                                  {TBusAccess::Read, CodeAddress + 2, d},
                                                  {TBusAccess::Read, CodeAddress + 3, uint8_t(op)},
                                                  {TBusAccess::Read, address, uint8_t(v)}};
          if (!IsBit(uint8_t(op))) wantAccesses.push_back({TBusAccess::Write, address, cbResult});
          // The register copy forms count 0 T-states in this core, so a caller cannot take a zero
          // count to mean that nothing ran.
          const uint32_t wantCycles = IsBit(uint8_t(op)) ? 20 : field == MemoryField ? 23 : 0;

          const auto where = [&] {
            return ::testing::Message() << Instruction(variant.Group, uint8_t(op)) << std::hex << ", d " << int(d)
                                        << " on " << v << " F " << int(f);
          };
          EXPECT_EQ(Memory[address], cbResult) << where();
          EXPECT_TRUE(SameContext(c, want, ContextPart::Registers)) << where();
          EXPECT_EQ(Accesses, wantAccesses) << where();
          EXPECT_EQ(cycles, wantCycles) << where();
          // The checks above are non-fatal, so a failing case reports all its differences.
          // Stopping here keeps one fault from repeating over half a million cases.
          if (HasFailure()) return;
        }
      }
    }
  }
}

TEST_F(IndexBitGroup, RotatesTheByteAtIndexPlusDisplacementAndNothingElse) {
  for (const TIndexVariant& variant : Variants) {
    SCOPED_TRACE(Instruction(variant.Group, 0x06));
    LoadMarkers(variant, IndexBase);
    c.F = 0x00;
    Memory[0x6005] = 0x80;
    TZ80Context want = c;
    // RLC moves bit 7 into both bit 0 and C, so 0x80 becomes 0x01 and F becomes 0x01.
    EXPECT_EQ(RunIndexBit(variant, 0x05, 0x06), 23u);  // RLC (X+5)
    EXPECT_EQ(Memory[0x6005], 0x01);
    want.F = 0x01;
    want.PC = CodeAddress + 4;
    want.R = 3;
    EXPECT_TRUE(SameContext(c, want, ContextPart::Registers));
    const std::vector<TBusAccess> accesses = {
        {TBusAccess::Read, 0x8000, variant.Prefix}, {TBusAccess::Read, 0x8001, 0xCB},
        {TBusAccess::Read, 0x8002, 0x05},           {TBusAccess::Read, 0x8003, 0x06},
        {TBusAccess::Read, 0x6005, 0x80},           {TBusAccess::Write, 0x6005, 0x01}};
    EXPECT_EQ(Accesses, accesses);
  }
}

TEST_F(IndexBitGroup, DisplacementIsSignedAndTheAddressWraps) {
  // Displacements from 0x80 up are negative: 0xFF is -1 and 0x80 is -128. The sum is cut to 16
  // bits, so 0xFF90 + 0x7F gives 0x000F and 0x0010 - 0x80 gives 0xFF90.
  const struct {
    uint16_t Base;
    uint8_t Displacement;
    uint16_t Address;
  } cases[] = {
      {0x6000, 0x05, 0x6005}, {0x6000, 0x7F, 0x607F}, {0x6000, 0xFF, 0x5FFF}, {0x6000, 0x80, 0x5F80},
      {0xFFFF, 0x01, 0x0000}, {0x0000, 0xFF, 0xFFFF}, {0xFF90, 0x7F, 0x000F}, {0x0010, 0x80, 0xFF90},
  };
  for (const TIndexVariant& variant : Variants) {
    for (const auto& test : cases) {
      SCOPED_TRACE(::testing::Message() << Instruction(variant.Group, 0xC6) << std::hex << ", " << variant.Name
                                        << " = " << test.Base << ", d = " << int(test.Displacement));
      LoadMarkers(variant, test.Base);
      Memory[test.Address] = 0x40;
      RunIndexBit(variant, test.Displacement, 0xC6);  // SET 0,(X+d)
      // This has to be fatal, because the slice below skips the four code reads and needs the two
      // data accesses to exist.
      ASSERT_EQ(Accesses.size(), 6u);
      const std::vector<TBusAccess> data = {{TBusAccess::Read, test.Address, 0x40},
                                            {TBusAccess::Write, test.Address, 0x41}};
      EXPECT_EQ(std::vector<TBusAccess>(Accesses.begin() + 4, Accesses.end()), data);
    }
  }
}

// Every register field of every non-BIT quarter: memory and the register get the
// same byte, H and L are the main registers, and the form counts 0 T-states.
TEST_F(IndexBitGroup, RegisterCopyFormsStoreTheResultInTheirRegister) {
  // All cases start from 0x81 with only bits 5 and 3 set in F. RLC gives 0x03 and sets C and P/V
  // for even parity, hence 0x2D. SLL gives the same byte but drops bits 5 and 3, hence 0x05. RES
  // and SET leave F as it was.
  const struct {
    const char* Name;
    uint8_t Op;  // operand field 0
    uint8_t Result, FlagsAfter;
  } cases[] = {
      {"RLC", 0x00, 0x03, 0x2D}, {"RRC", 0x08, 0xC0, 0xAD}, {"SLL", 0x30, 0x03, 0x05}, {"SRL", 0x38, 0x40, 0x29},
      {"RES 7", 0xB8, 0x01, 0x28}, {"RES 1", 0x88, 0x81, 0x28}, {"SET 0", 0xC0, 0x81, 0x28}, {"SET 6", 0xF0, 0xC1, 0x28},
  };
  constexpr uint8_t value = 0x81, flagsBefore = 0x28;
  for (const TIndexVariant& variant : Variants) {
    for (const auto& test : cases) {
      for (unsigned field = 0; field < 8; ++field) {
        if (field == MemoryField) continue;
        SCOPED_TRACE(::testing::Message() << Instruction(variant.Group, uint8_t(test.Op | field)) << ": " << test.Name);
        LoadMarkers(variant, IndexBase);
        c.F = flagsBefore;
        Memory[0x6010] = value;
        TZ80Context want = c;
        EXPECT_EQ(RunIndexBit(variant, 0x10, uint8_t(test.Op | field)), 0u);
        EXPECT_EQ(Memory[0x6010], test.Result);
        // Fields 4 and 5 are H and L even under a prefix. The index register keeps its base in the
        // expected copy, so a result written to half of IX or IY would fail.
        want.*RegisterFields[field] = test.Result;
        want.F = test.FlagsAfter;
        want.PC = CodeAddress + 4;
        want.R = 3;
        EXPECT_TRUE(SameContext(c, want, ContextPart::Registers));
      }
    }
  }
}

// BIT looks at the bit alone, whatever the operand field: no write, no copy, 20 T-states.
TEST_F(IndexBitGroup, BitTestsMemoryOnlyOnEveryOperandField) {
  // Only C and bits 5 and 3 survive from the old F; H is set, and N and P/V end clear. Z is set
  // when the tested bit is 0, and S only when bit 7 is tested and found set. So BIT 7 of 0x80
  // turns 0x29 into 0xB9.
  const struct {
    const char* Name;
    uint8_t Op;  // operand field 0
    uint8_t Value, FlagsBefore, FlagsAfter;
  } cases[] = {
      {"BIT 0 of FE", 0x40, 0xFE, 0x00, 0x50},
      {"BIT 0 of 01", 0x40, 0x01, 0xFF, 0x39},
      {"BIT 7 of 80", 0x78, 0x80, 0x29, 0xB9},
      {"BIT 7 of 80, C clear", 0x78, 0x80, 0xC6, 0x90},
      {"BIT 7 of 7F", 0x78, 0x7F, 0x00, 0x50},
      {"BIT 5 of 20 has no S", 0x68, 0x20, 0x00, 0x10},
  };
  for (const TIndexVariant& variant : Variants) {
    for (const auto& test : cases) {
      for (unsigned field = 0; field < 8; ++field) {
        SCOPED_TRACE(::testing::Message() << Instruction(variant.Group, uint8_t(test.Op | field)) << ": " << test.Name);
        LoadMarkers(variant, IndexBase);
        c.F = test.FlagsBefore;
        // The displacement 0xF0 is -16, which puts the byte below the base.
        Memory[0x5FF0] = test.Value;
        TZ80Context want = c;
        EXPECT_EQ(RunIndexBit(variant, 0xF0, uint8_t(test.Op | field)), 20u);
        want.F = test.FlagsAfter;
        want.PC = CodeAddress + 4;
        want.R = 3;
        EXPECT_TRUE(SameContext(c, want, ContextPart::Registers));
        EXPECT_EQ(Memory[0x5FF0], test.Value);
        EXPECT_TRUE(AccessesOf(TBusAccess::Write).empty());
      }
    }
  }
}

// Bits 5 and 3 of F survive every rotate and shift on (X+d) but SLL; H and N end 0.
TEST_F(IndexBitGroup, RotatesAndShiftsKeepBits5And3ExceptSLL) {
  // RR, SRA and SRL shift the single bit of 0x01 out into C and leave 0, so Z, P/V and C join bits
  // 5 and 3 to make 0x6D. SLL shifts a 1 in at the bottom, giving 0x03 with P/V alone.
  const struct {
    const char* Name;
    uint8_t Op;
    uint8_t Result, FlagsAfter;
  } cases[] = {
      {"RLC", 0x06, 0x02, 0x28}, {"RRC", 0x0E, 0x80, 0xA9}, {"RL", 0x16, 0x02, 0x28}, {"RR", 0x1E, 0x00, 0x6D},
      {"SLA", 0x26, 0x02, 0x28}, {"SRA", 0x2E, 0x00, 0x6D}, {"SLL", 0x36, 0x03, 0x04}, {"SRL", 0x3E, 0x00, 0x6D},
  };
  constexpr uint8_t value = 0x01, flagsBefore = 0x3A;  // bits 5 and 3, H and N set; C clear
  for (const TIndexVariant& variant : Variants) {
    for (const auto& test : cases) {
      SCOPED_TRACE(::testing::Message() << Instruction(variant.Group, test.Op) << ": " << test.Name);
      LoadMarkers(variant, IndexBase);
      c.F = flagsBefore;
      Memory[0x6001] = value;
      EXPECT_EQ(RunIndexBit(variant, 0x01, test.Op), 23u);
      EXPECT_EQ(Memory[0x6001], test.Result);
      EXPECT_EQ(c.F, test.FlagsAfter);
    }
  }
}

// A dropped write still sets the flags and the register copy.
TEST_F(IndexBitGroup, BelowTheWriteFloorMemoryKeepsItsByteButTheCopyIsMade) {
  const struct {
    const char* Name;
    uint8_t Op;
    uint8_t Value, FlagsBefore, Result, FlagsAfter;
  } cases[] = {
      {"RES 0,(X+d),B", 0x80, 0xFF, 0xD7, 0xFE, 0xD7},
      {"SET 7,(X+d),A", 0xFF, 0x00, 0x00, 0x80, 0x00},
      {"SET 3,(X+d),L", 0xDD, 0x00, 0x00, 0x08, 0x00},
      {"RLC (X+d),H", 0x04, 0x80, 0x00, 0x01, 0x01},
      {"SRL (X+d)", 0x3E, 0x01, 0x28, 0x00, 0x6D},
  };
  for (const TIndexVariant& variant : Variants) {
    for (const auto& test : cases) {
      SCOPED_TRACE(::testing::Message() << Instruction(variant.Group, test.Op) << ": " << test.Name);
      LoadMarkers(variant, IndexBase);
      c.F = test.FlagsBefore;
      // The target at 0x6002 is the last address below the floor. The test stores its byte
      // straight into the array, which the floor does not affect.
      c.WriteFloor = 0x6003;
      Memory[0x6002] = test.Value;
      RunIndexBit(variant, 0x02, test.Op);
      EXPECT_EQ(Memory[0x6002], test.Value);
      EXPECT_TRUE(AccessesOf(TBusAccess::Write).empty());
      EXPECT_EQ(c.F, test.FlagsAfter);
      if (CopiesToRegister(test.Op)) {
        // The copy holds the computed result, not the byte that memory kept, so the register and
        // (X+d) differ afterwards.
        EXPECT_EQ(c.*RegisterFields[test.Op & 7], test.Result);
      }
    }
  }
}

TEST_F(IndexBitGroup, InstructionAtFFFDWrapsToAddressZero) {
  for (const TIndexVariant& variant : Variants) {
    SCOPED_TRACE(Instruction(variant.Group, 0x06));
    LoadMarkers(variant, IndexBase);
    c.PC = 0xFFFD;
    // Run gets only the three bytes that fit below the top of memory. The operation byte is put at
    // 0x0000, where the fetch continues after 0xFFFF.
    Memory[0x0000] = 0x06;  // RLC (X+d)
    Memory[0x6002] = 0x81;
    Run({variant.Prefix, 0xCB, 0x02});
    EXPECT_EQ(c.PC, 0x0001);
    EXPECT_EQ(Memory[0x6002], 0x03);
    const std::vector<TBusAccess> accesses = {
        {TBusAccess::Read, 0xFFFD, variant.Prefix}, {TBusAccess::Read, 0xFFFE, 0xCB},
        {TBusAccess::Read, 0xFFFF, 0x02},           {TBusAccess::Read, 0x0000, 0x06},
        {TBusAccess::Read, 0x6002, 0x81},           {TBusAccess::Write, 0x6002, 0x03}};
    EXPECT_EQ(Accesses, accesses);
  }
}

TEST_F(IndexBitGroup, RefreshCountsThreeStepsInItsLowSevenBits) {
  // The three steps wrap within the low seven bits: 0x7E goes through 0x7F and 0x00 to 0x01, and
  // 0xFE ends at 0x81 with bit 7 kept.
  const struct {
    uint8_t Before, After;
  } cases[] = {{0x00, 0x03}, {0x7E, 0x01}, {0x7F, 0x02}, {0xFE, 0x81}, {0xFD, 0x80}};
  for (const TIndexVariant& variant : Variants) {
    for (const auto& test : cases) {
      LoadMarkers(variant, IndexBase);
      c.R = test.Before;
      RunIndexBit(variant, 0x00, 0x46);  // BIT 0,(X+0)
      EXPECT_EQ(c.R, test.After) << Instruction(variant.Group, 0x46) << std::hex << ", R before " << int(test.Before);
    }
  }
}

}  // namespace
