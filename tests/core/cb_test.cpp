// The CB group: rotates, shifts, BIT, RES and SET on B, C, D, E, H, L, (HL) and A.
#include <cstdint>
#include <ostream>
#include <vector>

#include "reference_cb.h"
#include "z80_fixture.h"

namespace {

constexpr uint16_t CodeAddress = 0x8000;
constexpr uint16_t OperandAddress = 0x4321;  // HL for the (HL) forms
// The operand field in the low three opcode bits has 6 for (HL); the other values index
// RegisterFields.
constexpr unsigned MemoryField = 6;


class CBGroup : public Z80Fixture {
 protected:
  // Stores straight into Memory or the register, so no bus access is recorded. HL must already
  // point at the operand for field 6; fields 4 and 5 overwrite half of HL, which those forms do
  // not use as an address.
  void SetOperand(unsigned field, uint8_t value) {
    if (field == MemoryField) Memory[c.HL()] = value;
    else c.*RegisterFields[field] = value;
  }

  uint8_t Operand(unsigned field) const {
    return field == MemoryField ? Memory[c.HL()] : c.*RegisterFields[field];
  }
};

// Runs 256 opcodes on 256 values under four flag bytes. 0x29 sets just C, 5 and 3 and 0xD6 just
// the other five, so a flag that is wrongly kept or cleared shows in one of the runs.
TEST_F(CBGroup, EveryOpcodeOnEveryValueMatchesItsRules) {
  for (int op = 0; op < 256; ++op) {
    const unsigned field = op & 7;
    const bool isBit = op / 64 == 1;
    for (int v = 0; v < 256; ++v) {
      for (uint8_t f : {0x00, 0xFF, 0x29, 0xD6}) {
        LoadMarkers(OperandAddress);
        c.F = f;
        // Start values of R spread over the whole byte also cover the carry out of bit 6 and a set
        // bit 7.
        c.R = uint8_t(v + op);
        c.PC = CodeAddress;
        SetOperand(field, uint8_t(v));
        // Copied after the operand is in place and before the run, so every register not adjusted
        // below must come out unchanged.
        TZ80Context want = c;

        const uint32_t cycles = Run({0xCB, uint8_t(op)});

        const TCBOutcome expected = ReferenceCB(uint8_t(op), uint8_t(v), f);
        want.F = expected.F;
        want.PC = CodeAddress + 2;
        want.R = AdvanceR(want.R, 2);
        // BIT comes through here too: its expected Result has to be the operand unchanged.
        if (field != MemoryField) want.*RegisterFields[field] = expected.Result;
        std::vector<TBusAccess> wantAccesses = {{TBusAccess::Read, CodeAddress, 0xCB},
                                                {TBusAccess::Read, CodeAddress + 1, uint8_t(op)}};
        // (HL) adds one read after the two fetches, and a write of the result except for BIT.
        if (field == MemoryField) {
          wantAccesses.push_back({TBusAccess::Read, OperandAddress, uint8_t(v)});
          if (!isBit) wantAccesses.push_back({TBusAccess::Write, OperandAddress, expected.Result});
        }
        const uint32_t wantCycles = field != MemoryField ? 8 : isBit ? 12 : 15;

        // Called only when an expectation fails, so the text is not built for each of the 262144
        // runs.
        const auto where = [&] {
          return ::testing::Message() << Instruction(TOpcodeGroup::CB, uint8_t(op)) << std::hex << " on " << v << " F "
                                      << int(f);
        };
        EXPECT_EQ(Operand(field), expected.Result) << where();
        EXPECT_TRUE(SameContext(c, want, ContextPart::Registers)) << where();
        EXPECT_EQ(Accesses, wantAccesses) << where();
        EXPECT_EQ(cycles, wantCycles) << where();
        if (HasFailure()) return;
      }
    }
  }
}

// Known results, each run on every operand: B, C, D, E, H, L, (HL), A.
TEST_F(CBGroup, KnownResultsAndFlagsOnEveryOperand) {
  struct TCase {
    const char* Name;
    uint8_t Op;  // operand field 0
    uint8_t Value, FlagsBefore, Result, FlagsAfter;
  };
  // The flag bytes read, in hex, as S 80, Z 40, bit 5 20, H 10, bit 3 08, P/V 04, N 02, C 01. RL
  // 80 with C = 0 shifts bit 7 into C and leaves 00: Z, even parity and C make 45.
  const TCase cases[] = {
      {"RLC 80", 0x00, 0x80, 0x00, 0x01, 0x01},
      {"RRC 01", 0x08, 0x01, 0x00, 0x80, 0x81},
      {"RL 80, C=0", 0x10, 0x80, 0x00, 0x00, 0x45},
      {"RL 00, C=1", 0x10, 0x00, 0x01, 0x01, 0x00},
      {"RR 01, C=1", 0x18, 0x01, 0x01, 0x80, 0x81},
      {"RR 00, C=1, keeps 5 and 3, clears H and N", 0x18, 0x00, 0x3B, 0x80, 0xA8},
      {"SLA FF", 0x20, 0xFF, 0x00, 0xFE, 0x81},
      {"SRA 81", 0x28, 0x81, 0x00, 0xC0, 0x85},
      {"SRA 80", 0x28, 0x80, 0x00, 0xC0, 0x84},
      {"SLL 00 clears 5 and 3", 0x30, 0x00, 0x28, 0x01, 0x00},
      {"SLL 80 clears 5 and 3", 0x30, 0x80, 0xFF, 0x01, 0x01},
      {"SRL 81", 0x38, 0x81, 0x00, 0x40, 0x01},
      {"SRL 01 keeps 5 and 3", 0x38, 0x01, 0xFF, 0x00, 0x6D},
      {"RLC 01 keeps 5 and 3, clears H and N", 0x00, 0x01, 0x3A, 0x02, 0x28},
      {"BIT 7 of 80", 0x78, 0x80, 0x01, 0x80, 0x91},
      {"BIT 7 of 00", 0x78, 0x00, 0x00, 0x00, 0x50},
      {"BIT 7 of 7F clears S, P/V and N", 0x78, 0x7F, 0xC6, 0x7F, 0x50},
      {"BIT 0 of FE", 0x40, 0xFE, 0x00, 0xFE, 0x50},
      {"BIT 6 of FF has no S", 0x70, 0xFF, 0x00, 0xFF, 0x10},
      {"BIT 3 of 08 keeps C, 5 and 3", 0x58, 0x08, 0xFF, 0x08, 0x39},
      {"RES 0 of FF", 0x80, 0xFF, 0xD7, 0xFE, 0xD7},
      {"RES 7 of 7F, unchanged", 0xB8, 0x7F, 0x28, 0x7F, 0x28},
      {"SET 7 of 00", 0xF8, 0x00, 0x00, 0x80, 0x00},
      {"SET 4 of 10, unchanged", 0xE0, 0x10, 0xFF, 0x10, 0xFF},
  };
  for (const TCase& test : cases) {
    for (unsigned field = 0; field < 8; ++field) {
      SCOPED_TRACE(::testing::Message() << Instruction(TOpcodeGroup::CB, uint8_t(test.Op | field)) << ": " << test.Name);
      // Restores HL as well, which the passes for H and L have just overwritten; without it the
      // (HL) pass would use another address.
      LoadMarkers(OperandAddress);
      c.F = test.FlagsBefore;
      c.PC = CodeAddress;
      SetOperand(field, test.Value);
      Run({0xCB, uint8_t(test.Op | field)});
      EXPECT_EQ(Operand(field), test.Result);
      EXPECT_EQ(c.F, test.FlagsAfter);
      if (field == MemoryField) {
        std::vector<TBusAccess> writes;
        // Every form but BIT writes back, even when the byte does not change, as for RES 7 of 7F.
        if (test.Op / 64 != 1) writes.push_back({TBusAccess::Write, OperandAddress, test.Result});
        EXPECT_EQ(AccessesOf(TBusAccess::Write), writes);
      }
    }
  }
}

// A write below WriteFloor is dropped, yet the flags are those of the new byte.
TEST_F(CBGroup, MemoryFormsBelowTheWriteFloorStillSetFlags) {
  struct TCase {
    const char* Name;
    uint8_t Op, Value, FlagsBefore;
    uint16_t WriteFloor;
    bool Written;
    uint8_t FlagsAfter;
  };
  // A floor one above the operand is the lowest that drops the write; a floor equal to the address
  // still lets it through.
  const TCase cases[] = {
      {"RLC (HL) below the floor", 0x06, 0x80, 0x00, OperandAddress + 1, false, 0x01},
      {"RLC (HL) at the floor", 0x06, 0x80, 0x00, OperandAddress, true, 0x01},
      {"SRL (HL) below the floor", 0x3E, 0x01, 0x28, OperandAddress + 1, false, 0x6D},
      {"SET 0,(HL) below the floor", 0xC6, 0x00, 0xA5, 0xFFFF, false, 0xA5},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(Instruction(TOpcodeGroup::CB, test.Op) + ": " + test.Name);
    LoadMarkers(OperandAddress);
    c.PC = CodeAddress;
    c.F = test.FlagsBefore;
    c.WriteFloor = test.WriteFloor;
    Memory[OperandAddress] = test.Value;
    const uint8_t newByte = ReferenceCB(test.Op, test.Value, test.FlagsBefore).Result;
    EXPECT_EQ(Run({0xCB, test.Op}), 15u);
    EXPECT_EQ(Memory[OperandAddress], test.Written ? newByte : test.Value);
    EXPECT_EQ(c.F, test.FlagsAfter);
    EXPECT_EQ(AccessesOf(TBusAccess::Write).size(), test.Written ? 1u : 0u);
  }
}

// Only the low seven bits count and bit 7 stays: 0x7F + 2 gives 0x01 and 0xFF + 2 gives 0x81.
TEST_F(CBGroup, RefreshCountsBothOpcodeBytesInItsLowSevenBits) {
  const struct {
    uint8_t Before, After;
  } cases[] = {{0x00, 0x02}, {0x7E, 0x00}, {0x7F, 0x01}, {0xFF, 0x81}, {0x80, 0x82}};
  for (const auto& test : cases) {
    c.PC = CodeAddress;
    c.R = test.Before;
    Run({0xCB, 0x00});
    EXPECT_EQ(c.R, test.After) << Instruction(TOpcodeGroup::CB, 0x00) << std::hex << ", R before " << int(test.Before);
  }
}

// Run places only the CB at 0xFFFF; PC then wraps and the second fetch finds RLC A at 0, turning
// 0x81 into 0x03.
TEST_F(CBGroup, OpcodeAfterCBAtTheTopOfMemoryComesFromAddressZero) {
  c.PC = 0xFFFF;
  c.A = 0x81;
  Memory[0x0000] = 0x07;  // RLC A
  EXPECT_EQ(Run({0xCB}), 8u);
  EXPECT_EQ(c.PC, 0x0001);
  EXPECT_EQ(c.A, 0x03);
  const std::vector<TBusAccess> reads = {{TBusAccess::Read, 0xFFFF, 0xCB}, {TBusAccess::Read, 0x0000, 0x07}};
  EXPECT_EQ(Accesses, reads);
}

}  // namespace
