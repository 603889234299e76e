// The block instructions of the ED group and of DD ED / FD ED: the bus traffic
// of every pass, counters, flags and T-states, with the whole repetition inside
// one instruction.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "z80_fixture.h"

namespace {

// The address after a number of passes, wrapped to 16 bits: two steps of -1 from 0x0001 give
// 0xFFFF.
uint16_t Offset(uint16_t address, int passes, int step) { return uint16_t(address + passes * step); }

class EDBlock : public Z80Fixture {
 protected:
  static constexpr uint16_t CodeAddress = 0x8000;

  void SetUp() override {
    Z80Fixture::SetUp();
    c.PC = CodeAddress;
  }

  // Places the code at PC and runs it as one instruction; returns its T-states.
  uint32_t RunCode(const TBytes& code) {
    // Bytes go into Memory without a bus access, wrapping past 0xFFFF. PC must be set first and
    // stays on the first byte for Step.
    for (size_t i = 0; i < code.size(); ++i) Memory[uint16_t(c.PC + i)] = code[i];
    return Step();
  }

  // The accesses after the instruction's own fetches.
  static std::vector<TBusAccess> DataAccesses(const TBytes& code) {
    // One fetch per code byte comes first in the record. The min keeps the range valid when fewer
    // accesses were recorded, so the comparison fails instead of reading past the end.
    return {Accesses.begin() + std::min(code.size(), Accesses.size()), Accesses.end()};
  }

  static void FillWithPattern() {
    // Mixes the page number into the byte, so equal offsets in different pages differ: 0x4000
    // holds 0x40 and 0x5000 holds 0x50. A copy from a wrong page therefore shows.
    for (size_t a = 0; a < Memory.size(); ++a) Memory[a] = uint8_t(a * 7 ^ a >> 8);
  }
};

TEST_F(EDBlock, TransfersCopyFromSourceToDE) {
  // The values index registers[] below, in the order HL, IX, IY.
  enum TSource { FromHL, FromIX, FromIY };
  struct TCase {
    TBytes Code;
    TSource Source;
    int Step;
    uint16_t From, To, BC;
    uint8_t FBefore;
    int Passes;
    uint8_t FAfter;
    uint32_t Cycles;
  };
  // The flags follow one rule: H and N are cleared, P/V tells whether BC is still not zero, the
  // rest stay, so 0xFF becomes 0xE9 once BC is 0. A repeating form costs 16 T-states plus 5 for
  // each pass: 31 for three.
  const TCase cases[] = {
      {{0xED, 0xA0}, FromHL, +1, 0x4000, 0x5000, 1, 0xFF, 1, 0xE9, 16},  // LDI: P/V 0 at BC = 0
      {{0xED, 0xA0}, FromHL, +1, 0x4000, 0x5000, 2, 0x00, 1, 0x04, 16},
      {{0xED, 0xA0}, FromHL, +1, 0xFFFF, 0x7FFF, 3, 0x16, 1, 0x04, 16},  // HL wraps
      {{0xED, 0xA8}, FromHL, -1, 0x4000, 0x0000, 0, 0x00, 1, 0x04, 16},  // LDD: BC and DE wrap
      {{0xED, 0xB0}, FromHL, +1, 0x4000, 0x5000, 1, 0xFF, 1, 0xE9, 21},  // LDIR
      {{0xED, 0xB0}, FromHL, +1, 0x4000, 0x5000, 3, 0x04, 3, 0x00, 31},
      {{0xED, 0xB8}, FromHL, -1, 0x4000, 0x5000, 3, 0xC1, 3, 0xC1, 31},  // LDDR
      {{0xDD, 0xED, 0xA0}, FromIX, +1, 0x4000, 0x5000, 2, 0x00, 1, 0x04, 16},
      {{0xDD, 0xED, 0xB0}, FromIX, +1, 0x4000, 0x5000, 2, 0xFF, 2, 0xE9, 26},
      {{0xFD, 0xED, 0xA8}, FromIY, -1, 0x4000, 0x5000, 1, 0x00, 1, 0x00, 16},
      {{0xFD, 0xED, 0xB8}, FromIY, -1, 0x4000, 0x5000, 3, 0x00, 3, 0x00, 31},
      {{0xDD, 0xED, 0xB8}, FromIX, -1, 0x0001, 0x5000, 3, 0x00, 3, 0x00, 31},  // IX wraps
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(Named(t.Code) + " BC=" + std::to_string(t.BC));
    FillWithPattern();
    c.PC = CodeAddress;
    c.R = 0;
    // Three different start values: only the pair that serves as source may move, and the other
    // two must keep theirs.
    uint16_t registers[3] = {0x6000, 0x6100, 0x6200};  // HL, IX, IY
    registers[t.Source] = t.From;
    c.SetHL(registers[FromHL]);
    c.IX = registers[FromIX];
    c.IY = registers[FromIY];
    c.SetDE(t.To);
    c.SetBC(t.BC);
    c.F = t.FBefore;
    std::vector<TBusAccess> expected;
    // Worked out before the run, while Memory still holds the source bytes; no case copies onto
    // its own source.
    for (int pass = 0; pass < t.Passes; ++pass) {
      const uint8_t value = Memory[Offset(t.From, pass, t.Step)];
      expected.push_back({TBusAccess::Read, Offset(t.From, pass, t.Step), value});
      expected.push_back({TBusAccess::Write, Offset(t.To, pass, t.Step), value});
    }
    EXPECT_EQ(RunCode(t.Code), t.Cycles);
    EXPECT_EQ(DataAccesses(t.Code), expected);
    registers[t.Source] = Offset(t.From, t.Passes, t.Step);
    EXPECT_EQ(c.HL(), registers[FromHL]);
    EXPECT_EQ(c.IX, registers[FromIX]);
    EXPECT_EQ(c.IY, registers[FromIY]);
    EXPECT_EQ(c.DE(), Offset(t.To, t.Passes, t.Step));
    // The cast follows LDD from BC = 0, which ends at 0xFFFF.
    EXPECT_EQ(c.BC(), uint16_t(t.BC - t.Passes));
    EXPECT_EQ(c.F, t.FAfter);
    // R counts the opcode bytes once, however many passes follow.
    EXPECT_EQ(c.R, t.Code.size());
    EXPECT_EQ(c.PC, CodeAddress + t.Code.size());
  }
}

// BC = 0 means 65536 passes: the whole address space, HL and DE wrapping, in
// one step far longer than a frame.
TEST_F(EDBlock, LdirWithBCZeroCopiesTheWholeAddressSpaceInOneStep) {
  FillWithPattern();
  Load(CodeAddress, {0xED, 0xB0});
  c.SetHL(0x1000);
  c.SetDE(0x9000);
  c.SetBC(0);
  c.F = 0xFF;
  Z80RunFrame(1);
  EXPECT_EQ(FrameHookCalls, 1);
  EXPECT_EQ(c.Cycles, 16u + 5u * 65536u);
  EXPECT_EQ(c.PC, CodeAddress + 2);
  EXPECT_EQ(c.R, 2);
  EXPECT_EQ(c.HL(), 0x1000);
  EXPECT_EQ(c.DE(), 0x9000);
  EXPECT_EQ(c.BC(), 0);
  EXPECT_EQ(c.F, 0xE9);
  ASSERT_EQ(Accesses.size(), 2u + 2u * 65536u);
  int wrong = 0;
  // Each write is checked against the value its own read returned, not against the pattern, since
  // the copy later reads what it wrote itself: pass 0x8000 reads 0x9000, the target of pass 0.
  for (unsigned pass = 0; pass < 65536; ++pass) {
    const TBusAccess& read = Accesses[2 + 2 * pass];
    const TBusAccess& write = Accesses[3 + 2 * pass];
    const bool right = read.Kind == TBusAccess::Read && read.Address == uint16_t(0x1000 + pass) &&
                       write == TBusAccess{TBusAccess::Write, uint16_t(0x9000 + pass), read.Value};
    // Reports just the first bad pass and counts the others, as there could be 65536 of them.
    if (!right && wrong++ == 0) ADD_FAILURE() << "pass " << pass << ": " << read << ", " << write;
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(EDBlock, TransferGoesOnPastDroppedWrites) {
  FillWithPattern();
  c.WriteFloor = 0x4000;
  c.SetHL(0x9000);
  c.SetDE(0x3FFE);
  c.SetBC(4);
  // The passes aim at 0x3FFE to 0x4001. The first two writes vanish, yet each pass is still read,
  // counted in BC and paid for: 16 + 4 * 5 = 36.
  EXPECT_EQ(RunCode({0xED, 0xB0}), 36u);
  EXPECT_EQ(AccessesOf(TBusAccess::Write),
            (std::vector<TBusAccess>{{TBusAccess::Write, 0x4000, Memory[0x9002]},
                                     {TBusAccess::Write, 0x4001, Memory[0x9003]}}));
  EXPECT_EQ(AccessesOf(TBusAccess::Read).size(), 2u + 4u);
  EXPECT_EQ(c.DE(), 0x4002);
  EXPECT_EQ(c.BC(), 0);
}

TEST_F(EDBlock, ComparesOnlyTheRepeatsSetCarry) {
  struct TCase {
    TBytes Code;
    int Step;
    uint8_t A;
    TBytes Bytes;  // at HL, HL + Step, ...
    uint16_t BC;
    uint8_t FBefore;
    int Passes;
    uint8_t FAfter;
    uint32_t Cycles;
  };
  // With 0x10 against 0x20, CPI leaves C at 0 despite the borrow (0x86), while CPIR ends with C
  // from its last comparison. P/V is 1 as long as BC is not 0, and Z marks a match.
  const TCase cases[] = {
      {{0xED, 0xB1}, +1, 0x42, {0x42}, 5, 0x01, 1, 0x46, 21},  // CPIR match at once: Z, P/V, C = 0
      {{0xED, 0xB1}, +1, 0x10, {0x20, 0x30, 0x40}, 3, 0x00, 3, 0x83, 31},  // runs out: C from the last
      {{0xED, 0xB1}, +1, 0x30, {0x10, 0x30}, 2, 0x01, 2, 0x42, 26},  // match as BC runs out: P/V 0
      {{0xED, 0xB1}, +1, 0x01, {0x02}, 1, 0x00, 1, 0x93, 21},
      {{0xED, 0xA1}, +1, 0x10, {0x20}, 3, 0x00, 1, 0x86, 16},  // CPI keeps C
      {{0xED, 0xA1}, +1, 0x10, {0x20}, 1, 0x01, 1, 0x83, 16},
      {{0xED, 0xA1}, +1, 0x10, {0x01}, 2, 0x28, 1, 0x16, 16},  // H from the low nibbles, 5 and 3 cleared
      {{0xED, 0xA9}, -1, 0x42, {0x42}, 2, 0x01, 1, 0x47, 16},  // CPD
      {{0xED, 0xB9}, -1, 0x42, {0x50, 0x42}, 10, 0x00, 2, 0x46, 26},  // CPDR
      {{0xDD, 0xED, 0xB1}, +1, 0x42, {0x42}, 5, 0x01, 1, 0x46, 21},  // HL after DD ED too
      {{0xFD, 0xED, 0xB9}, -1, 0x05, {0x01, 0x02, 0x03}, 3, 0x00, 3, 0x02, 31},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(Named(t.Code) + " A=" + std::to_string(t.A));
    c.PC = CodeAddress;
    c.R = 0;
    c.SetHL(0x9000);
    c.IX = 0x4000;
    c.IY = 0x4100;
    // A form that wrongly searched through IX or IY would miss the match here.
    Memory[0x4000] = Memory[0x4100] = uint8_t(~t.A);  // what X would find
    // Bytes needs an entry for every pass, as the expected reads take theirs from it.
    for (size_t i = 0; i < t.Bytes.size(); ++i) Memory[Offset(0x9000, int(i), t.Step)] = t.Bytes[i];
    c.A = t.A;
    c.SetBC(t.BC);
    c.F = t.FBefore;
    std::vector<TBusAccess> expected;
    for (int pass = 0; pass < t.Passes; ++pass)
      expected.push_back({TBusAccess::Read, Offset(0x9000, pass, t.Step), t.Bytes[pass]});
    EXPECT_EQ(RunCode(t.Code), t.Cycles);
    EXPECT_EQ(DataAccesses(t.Code), expected);
    EXPECT_EQ(c.F, t.FAfter);
    EXPECT_EQ(c.HL(), Offset(0x9000, t.Passes, t.Step));
    EXPECT_EQ(c.BC(), t.BC - t.Passes);
    EXPECT_EQ(c.A, t.A);
    EXPECT_EQ(c.R, t.Code.size());
  }
}

TEST_F(EDBlock, CpirWithBCZeroSearchesAllOfMemory) {
  c.A = 0x01;  // found nowhere
  // The search starts on the instruction's own two bytes and ends at 0x7FFF after wrapping.
  c.SetHL(0x8000);
  c.SetBC(0);
  EXPECT_EQ(RunCode({0xED, 0xB1}), 16u + 5u * 65536u);
  EXPECT_EQ(AccessesOf(TBusAccess::Read).size(), 2u + 65536u);
  EXPECT_EQ(c.HL(), 0x8000);
  EXPECT_EQ(c.BC(), 0);
  EXPECT_EQ(c.F, 0x02);  // the last comparison, 0x01 - 0x00, with P/V 0
}

TEST_F(EDBlock, InputsCarryBBeforeItsDecrementOnThePort) {
  struct TCase {
    TBytes Code;
    int Step;
    uint8_t B, FBefore;
    int Passes;
    uint8_t FAfter;
    uint32_t Cycles;
  };
  // Only Z and N change, Z telling whether B has reached 0: 0x81 becomes 0xC3. B = 0 counts as 256
  // passes, at 16 + 5 * 256 = 1296 T-states.
  const TCase cases[] = {
      {{0xED, 0xA2}, +1, 1, 0x00, 1, 0x42, 16},  // INI: Z at B = 0, N
      {{0xED, 0xA2}, +1, 1, 0xBD, 1, 0xFF, 16},  // S, H, P/V, C, 5 and 3 kept
      {{0xED, 0xA2}, +1, 2, 0x40, 1, 0x02, 16},
      {{0xED, 0xAA}, -1, 3, 0x00, 1, 0x02, 16},  // IND
      {{0xED, 0xB2}, +1, 3, 0x81, 3, 0xC3, 31},  // INIR
      {{0xED, 0xBA}, -1, 2, 0x00, 2, 0x42, 26},  // INDR
      {{0xED, 0xB2}, +1, 0, 0x00, 256, 0x42, 16 + 5 * 256},  // ports 0x00FE, 0xFFFE, ... 0x01FE
      {{0xDD, 0xED, 0xB2}, +1, 2, 0x00, 2, 0x42, 26},
      {{0xFD, 0xED, 0xAA}, -1, 1, 0x00, 1, 0x42, 16},
  };
  // The value depends on the port's upper half, so every pass delivers a different byte: port
  // 0xFFFE gives 0xFF ^ 0xA5 = 0x5A. This hook has to record its access itself.
  c.PortInHook = [](uint16_t port) {
    const uint8_t value = uint8_t(port >> 8 ^ 0xA5);
    Record({TBusAccess::In, port, value});
    return value;
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(Named(t.Code) + " B=" + std::to_string(t.B));
    c.PC = CodeAddress;
    c.R = 0;
    c.B = t.B;
    c.C = 0xFE;
    c.SetHL(0x9000);
    c.IX = 0x4000;
    c.F = t.FBefore;
    std::vector<TBusAccess> expected;
    for (int pass = 0; pass < t.Passes; ++pass) {
      // Wraps from 0x00 to 0xFF when the case starts with B = 0.
      const uint8_t high = uint8_t(t.B - pass);
      expected.push_back({TBusAccess::In, uint16_t(high << 8 | 0xFE), uint8_t(high ^ 0xA5)});
      expected.push_back({TBusAccess::Write, Offset(0x9000, pass, t.Step), uint8_t(high ^ 0xA5)});
    }
    EXPECT_EQ(RunCode(t.Code), t.Cycles);
    EXPECT_EQ(DataAccesses(t.Code), expected);
    EXPECT_EQ(c.B, uint8_t(t.B - t.Passes));
    EXPECT_EQ(c.C, 0xFE);
    EXPECT_EQ(c.HL(), Offset(0x9000, t.Passes, t.Step));
    EXPECT_EQ(c.F, t.FAfter);
    EXPECT_EQ(c.R, t.Code.size());
  }
}

// OUTI/OUTD put B before the decrement on the port; OTIR/OTDR after it; the
// DD ED / FD ED forms of OTIR/OTDR before it again.
TEST_F(EDBlock, OutputsPortAddressesFlagsAndCost) {
  struct TCase {
    TBytes Code;
    int Step;
    uint8_t B, FirstPortHigh, FBefore;
    int Passes;
    uint8_t FAfter;
    uint32_t Cycles;
  };
  // The repeating outputs cost 16 T-states whether they make 1 or 256 passes, less than the 21 of
  // a single OUTI or OUTD. OTIR keeps C, sets Z and N and clears the rest, so 0xFF becomes 0x43;
  // the index forms of OTDR keep the rest too, as 0x81 becomes 0xC3.
  const TCase cases[] = {
      {{0xED, 0xA3}, +1, 1, 0x01, 0x00, 1, 0x42, 21},  // OUTI
      {{0xED, 0xAB}, -1, 2, 0x02, 0xC1, 1, 0x83, 21},  // OUTD
      {{0xED, 0xB3}, +1, 1, 0x00, 0xFF, 1, 0x43, 16},  // OTIR
      {{0xED, 0xB3}, +1, 3, 0x02, 0xBC, 3, 0x42, 16},
      {{0xED, 0xB3}, +1, 0, 0xFF, 0x00, 256, 0x42, 16},
      {{0xED, 0xBB}, -1, 2, 0x01, 0x01, 2, 0x43, 16},  // OTDR
      {{0xDD, 0xED, 0xA3}, +1, 1, 0x01, 0x00, 1, 0x42, 21},
      {{0xFD, 0xED, 0xAB}, -1, 1, 0x01, 0x00, 1, 0x42, 21},
      {{0xDD, 0xED, 0xB3}, +1, 1, 0x01, 0xFF, 1, 0x43, 16},
      {{0xDD, 0xED, 0xB3}, +1, 3, 0x03, 0x00, 3, 0x42, 16},
      {{0xFD, 0xED, 0xB3}, +1, 0, 0x00, 0x00, 256, 0x42, 16},
      {{0xDD, 0xED, 0xBB}, -1, 2, 0x02, 0x81, 2, 0xC3, 16},  // only Z and N change
      {{0xFD, 0xED, 0xBB}, -1, 1, 0x01, 0xFF, 1, 0xFF, 16},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(Named(t.Code) + " B=" + std::to_string(t.B));
    FillWithPattern();
    c.PC = CodeAddress;
    c.R = 0;
    c.B = t.B;
    c.C = 0x34;
    c.SetHL(0x9000);
    c.IX = 0x4000;
    c.IY = 0x4100;
    c.F = t.FBefore;
    std::vector<TBusAccess> expected;
    for (int pass = 0; pass < t.Passes; ++pass) {
      const uint16_t address = Offset(0x9000, pass, t.Step);
      expected.push_back({TBusAccess::Read, address, Memory[address]});
      // The upper half counts down from FirstPortHigh: OTIR with B = 3 uses 0x0234, 0x0134 and
      // 0x0034, while its DD ED form starts at 0x0334.
      expected.push_back({TBusAccess::Out, uint16_t(uint8_t(t.FirstPortHigh - pass) << 8 | 0x34), Memory[address]});
    }
    EXPECT_EQ(RunCode(t.Code), t.Cycles);
    EXPECT_EQ(DataAccesses(t.Code), expected);
    EXPECT_EQ(c.B, uint8_t(t.B - t.Passes));
    EXPECT_EQ(c.HL(), Offset(0x9000, t.Passes, t.Step));
    EXPECT_EQ(c.F, t.FAfter);
    EXPECT_EQ(c.R, t.Code.size());
    // IX and IY stay put in the DD ED and FD ED forms too: the data comes through HL.
    EXPECT_EQ(c.IX, 0x4000);
    EXPECT_EQ(c.IY, 0x4100);
  }
}

}  // namespace
