// The ED group and its DD ED / FD ED variants, apart from the block
// instructions: results, flags, bus traffic, T-states and R.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "context_fields.h"
#include "z80_fixture.h"

namespace {

const TBytes PlainED = {0xED}, DDED = {0xDD, 0xED}, FDED = {0xFD, 0xED};
// Copies the three prefixes, so they must be defined before it: objects of one source file are
// initialised in the order of their definitions. The tests take size() == 2 to mean an index form.
const TBytes AllPrefixes[] = {PlainED, DDED, FDED};

// Everything of the context that an instruction could change besides Cycles.
constexpr unsigned InstructionState = ContextPart::Registers | ContextPart::InterruptState | ContextPart::Signals;

class EDGroup : public Z80Fixture {
 protected:
  // Places the bytes at PC and runs them as one instruction; returns its T-states.
  uint32_t RunBytes(const TBytes& bytes) {
    // Memory is filled directly, wrapping past 0xFFFF, so placing the code leaves no bus access in
    // the record.
    for (size_t i = 0; i < bytes.size(); ++i) Memory[uint16_t(c.PC + i)] = bytes[i];
    return Step();
  }

  // Distinct values in every register, so that a wrong one shows.
  void FillRegisters() {
    // The output test counts on these numbers: B is 0x33, C 0x44 and so on, and the port is BC =
    // 0x3344. PC, R, the interrupt flip-flops and IntMode are left to the test.
    c.SetAF(0x1122);
    c.SetBC(0x3344);
    c.SetDE(0x5566);
    c.SetHL(0x7788);
    c.IX = 0x99AA;
    c.IY = 0xBBCC;
    c.SP = 0xF000;
    c.AltAF = 0x0102;
    c.AltBC = 0x0304;
    c.AltDE = 0x0506;
    c.AltHL = 0x0708;
    c.I = 0x3F;
  }
};

TEST_F(EDGroup, NegTakesResultAndAllFlagsFromTheTable) {
  struct TCase {
    uint8_t A, Result, F;
  };
  // NEG is 0 - A. 0x80 gives itself with S, P/V for overflow, N and C (0x87); 0x01 gives 0xFF,
  // whose bits 5 and 3 also appear in F (0xBB). Of these cases only A = 0 leaves C clear.
  const TCase cases[] = {{0x80, 0x80, 0x87}, {0x00, 0x00, 0x42}, {0x01, 0xFF, 0xBB},
                         {0xFF, 0x01, 0x13}, {0x10, 0xF0, 0xA3}, {0x7F, 0x81, 0x93}};
  for (const TBytes& prefix : AllPrefixes)
    for (const TCase& t : cases)
      for (uint8_t before : {0x00, 0xFF}) {
        SCOPED_TRACE(Named(Join(prefix, {0x44})) + " A=" + std::to_string(t.A) + " F=" + std::to_string(before));
        c.PC = 0x8000;
        c.R = 0;
        c.A = t.A;
        c.F = before;
        // The DD or FD in front costs no extra T-states but does count in R.
        EXPECT_EQ(RunBytes(Join(prefix, {0x44})), 8u);
        EXPECT_EQ(c.A, t.Result);
        EXPECT_EQ(c.F, t.F);
        EXPECT_EQ(c.R, prefix.size() + 1);
      }
}

TEST_F(EDGroup, InputToRegisterSetsSignZeroParityAndKeepsCarry) {
  struct TCase {
    uint8_t Op, Value, FBefore, FAfter;
  };
  const TCase cases[] = {
      {0x40, 0x00, 0xFF, 0x6D},  // Z, even parity; C, 5 and 3 kept, H and N cleared
      {0x48, 0x80, 0x00, 0x80},  // S, odd parity
      {0x50, 0x81, 0x00, 0x84},  // S, even parity
      {0x58, 0x01, 0xD6, 0x00},
      {0x60, 0x7F, 0x01, 0x01},
      {0x68, 0xFF, 0x28, 0xAC},
      {0x78, 0x3C, 0x12, 0x04},
  };
  for (const TBytes& prefix : AllPrefixes)
    for (const TCase& t : cases) {
      // Codes 0x60 and 0x68 after a DD or FD load a half of IX or IY, not H or L, so the
      // expectation below would not fit.
      const bool toHalfOfX = prefix.size() == 2 && (t.Op == 0x60 || t.Op == 0x68);
      if (toHalfOfX) continue;  // IndexVariantsTransferTheHalvesOfX
      SCOPED_TRACE(Named(Join(prefix, {t.Op})));
      FillRegisters();
      c.PC = 0x8000;
      c.R = 0;
      c.SetBC(0x1234);
      c.F = t.FBefore;
      PortValue = t.Value;
      TZ80Context expected = c;
      // Bits 3 to 5 of the opcode name the target: 0x78 gives 7, which is A. Field 6 has no
      // register and is tested with 0x70 below.
      expected.*RegisterFields[(t.Op >> 3) & 7] = t.Value;
      expected.F = t.FAfter;
      expected.PC = uint16_t(0x8000 + prefix.size() + 1);
      expected.R = uint8_t(prefix.size() + 1);
      EXPECT_EQ(RunBytes(Join(prefix, {t.Op})), 12u);
      // The port is BC from before the load, also when B or C is the target.
      EXPECT_EQ(AccessesOf(TBusAccess::In), (std::vector<TBusAccess>{{TBusAccess::In, 0x1234, t.Value}}));
      EXPECT_TRUE(SameContext(c, expected, InstructionState));
    }
}

TEST_F(EDGroup, InputToFlagsTakesCarryAndBits5And3FromTheValue) {
  struct TCase {
    uint8_t Value, F;
  };
  // The value goes to no register. 0x28 gives 0x2C: bits 5 and 3 copied, P/V for even parity, C
  // from bit 0. F starts as 0xD6, with C, 5 and 3 clear, so ones there can only come from the
  // value.
  const TCase cases[] = {{0x01, 0x01}, {0xFF, 0xAD}, {0x00, 0x44}, {0x28, 0x2C}};
  for (const TBytes& prefix : AllPrefixes)
    for (const TCase& t : cases) {
      SCOPED_TRACE(Named(Join(prefix, {0x70})) + " value " + std::to_string(t.Value));
      FillRegisters();
      c.PC = 0x8000;
      c.R = 0;
      c.F = 0xD6;
      PortValue = t.Value;
      TZ80Context expected = c;
      expected.F = t.F;
      expected.PC = uint16_t(0x8000 + prefix.size() + 1);
      expected.R = uint8_t(prefix.size() + 1);
      EXPECT_EQ(RunBytes(Join(prefix, {0x70})), 12u);
      EXPECT_TRUE(SameContext(c, expected, InstructionState));
    }
}

TEST_F(EDGroup, OutputSendsRegisterToPortBC) {
  struct TCase {
    uint8_t Op, Value;
  };
  const TCase cases[] = {{0x41, 0x33}, {0x49, 0x44}, {0x51, 0x55}, {0x59, 0x66},
                         {0x61, 0x77}, {0x69, 0x88}, {0x79, 0x11}};
  for (const TBytes& prefix : AllPrefixes)
    for (const TCase& t : cases) {
      const bool fromHalfOfX = prefix.size() == 2 && (t.Op == 0x61 || t.Op == 0x69);
      if (fromHalfOfX) continue;  // IndexVariantsTransferTheHalvesOfX
      SCOPED_TRACE(Named(Join(prefix, {t.Op})));
      FillRegisters();
      EXPECT_EQ(RunBytes(Join(prefix, {t.Op})), 12u);
      EXPECT_EQ(AccessesOf(TBusAccess::Out), (std::vector<TBusAccess>{{TBusAccess::Out, 0x3344, t.Value}}));
    }
}

// After DD ED / FD ED the H and L port transfers use the halves of X, not H and L.
TEST_F(EDGroup, IndexVariantsTransferTheHalvesOfX) {
  enum TByte { H, L, IXH, IXL, IYH, IYL };
  auto byteOf = [this](TByte which) -> uint8_t {
    // HL, IX and IY stand twice, so that the enumerator is the index; even ones name the high half
    // and odd ones the low half.
    const uint16_t words[] = {c.HL(), c.HL(), c.IX, c.IX, c.IY, c.IY};
    return uint8_t(which % 2 == 0 ? words[which] >> 8 : words[which]);
  };
  struct TCase {
    TBytes Code;
    TByte Target;
  };
  const TCase inputs[] = {{{0xED, 0x60}, H},   {{0xED, 0x68}, L},   {{0xDD, 0xED, 0x60}, IXH},
                          {{0xDD, 0xED, 0x68}, IXL}, {{0xFD, 0xED, 0x60}, IYH}, {{0xFD, 0xED, 0x68}, IYL}};
  auto setRegisters = [this] {
    c.PC = 0x8000;
    c.SetHL(0x1122);
    c.IX = 0x3344;
    c.IY = 0x5566;
    c.SetBC(0xABCD);
  };
  for (const TCase& t : inputs) {
    SCOPED_TRACE(Named(t.Code));
    setRegisters();
    c.F = 0x01;
    PortValue = 0xF0;
    uint8_t expected[6];
    // Computed before the run: the target takes the port value and the other five halves keep
    // theirs, which catches a load into H or L as well.
    for (int b = 0; b < 6; ++b) expected[b] = b == t.Target ? 0xF0 : byteOf(TByte(b));
    EXPECT_EQ(RunBytes(t.Code), 12u);
    for (int b = 0; b < 6; ++b) EXPECT_EQ(byteOf(TByte(b)), expected[b]) << "byte " << b;
    EXPECT_EQ(c.F, 0x85);  // S, even parity, C kept
  }
  const TCase outputs[] = {{{0xED, 0x61}, H},   {{0xED, 0x69}, L},   {{0xDD, 0xED, 0x61}, IXH},
                           {{0xDD, 0xED, 0x69}, IXL}, {{0xFD, 0xED, 0x61}, IYH}, {{0xFD, 0xED, 0x69}, IYL}};
  for (const TCase& t : outputs) {
    SCOPED_TRACE(Named(t.Code));
    setRegisters();
    EXPECT_EQ(RunBytes(t.Code), 12u);
    EXPECT_EQ(AccessesOf(TBusAccess::Out), (std::vector<TBusAccess>{{TBusAccess::Out, 0xABCD, byteOf(t.Target)}}));
  }
}

// The cost of a code without an instruction; nothing for a code with one.
std::optional<uint32_t> CostWithoutInstruction(uint8_t op, bool indexed) {
  // These cost the 8 T-states of NEG at 0x44 but do not negate A.
  const uint8_t costsEight[] = {0x4C, 0x54, 0x5C, 0x64, 0x6C, 0x74, 0x7C};
  const uint8_t retnMirrors[] = {0x55, 0x5D, 0x65, 0x6D, 0x75, 0x7D};
  if (std::find(std::begin(costsEight), std::end(costsEight), op) != std::end(costsEight)) return 8;
  // Without DD or FD these codes return like RETN, so they count as empty only for the index
  // forms.
  if (indexed && std::find(std::begin(retnMirrors), std::end(retnMirrors), op) != std::end(retnMirrors)) return 8;
  // Costs as much as a port transfer, though no port is accessed.
  if (op == 0x71) return 12;
  if (op < 0x40 || op == 0x77 || op == 0x7F) return 0;
  // Bit 2 clear picks 0 to 3 and 8 to B in each row, the 16 block codes.
  const bool block = op >= 0xA0 && op <= 0xBF && (op & 0x04) == 0;
  // ED is left out because it continues the chain; DD and FD are ordinary empty codes here.
  if (op >= 0x80 && !block && op != 0xED) return 0;
  return std::nullopt;
}

TEST_F(EDGroup, CodesWithoutInstructionChangeOnlyPCAndR) {
  int checked = 0;
  for (const TBytes& prefix : AllPrefixes)
    for (int op = 0; op < 256; ++op) {
      const std::optional<uint32_t> cost = CostWithoutInstruction(uint8_t(op), prefix.size() == 2);
      if (!cost) continue;
      ++checked;
      SCOPED_TRACE(Named(Join(prefix, {uint8_t(op)})));
      FillRegisters();
      c.PC = 0x8000;
      c.R = 0x80;
      c.IFF1 = 0;
      c.IFF2 = 1;  // a RETN would show in IFF1
      // A mode no code sets, so an IM would show. The word loaded at SP would likewise send a
      // return to 0x1234.
      c.IntMode = 0x1234;
      Load(0xF000, {0x34, 0x12});
      PortValue = 0x00;
      TZ80Context expected = c;
      expected.PC = uint16_t(0x8000 + prefix.size() + 1);
      expected.R = uint8_t(0x80 + prefix.size() + 1);
      EXPECT_EQ(RunBytes(Join(prefix, {uint8_t(op)})), *cost);
      EXPECT_TRUE(SameContext(c, expected, InstructionState));
      EXPECT_EQ(Accesses.size(), prefix.size() + 1) << "only the fetches reach the bus";
    }
  // 185 for the plain table: 64 below 0x40, 0x77 and 0x7F, the seven of 8 T-states, 0x71, and 111
  // from 0x80 up (128 less 16 block codes and ED). Each index table adds the six RETN mirrors, 567
  // in all.
  EXPECT_EQ(checked, 3 * 185 + 2 * 6);
}

TEST_F(EDGroup, FurtherEDBytesContinueInTheSameTable) {
  c.A = 0x01;
  c.PC = 0x8000;
  EXPECT_EQ(RunBytes({0xED, 0xED, 0x44}), 8u);  // NEG
  EXPECT_EQ(c.A, 0xFF);
  EXPECT_EQ(c.R, 3);
  EXPECT_EQ(c.PC, 0x8003);

  // DD ED ED 42 is SBC IX,BC: the chain stays in the DD ED table.
  c.R = 0;
  c.IX = 0x1000;
  // HL gets a value of its own, since a fall back to the plain table would subtract from HL
  // instead of IX.
  c.SetHL(0x7777);
  c.SetBC(0x0001);
  c.F = 0;
  EXPECT_EQ(RunBytes({0xDD, 0xED, 0xED, 0x42}), 15u);
  EXPECT_EQ(c.IX, 0x0FFF);
  EXPECT_EQ(c.HL(), 0x7777);
  EXPECT_EQ(c.R, 4);

  // FD ED ED ED 5D does nothing, where ED 5D would be RETN.
  c.PC = 0x8000;
  c.R = 0;
  c.SP = 0xF000;
  c.IFF1 = 0;
  c.IFF2 = 1;
  EXPECT_EQ(RunBytes({0xFD, 0xED, 0xED, 0xED, 0x5D}), 8u);
  EXPECT_EQ(c.PC, 0x8005);
  EXPECT_EQ(c.SP, 0xF000);
  EXPECT_EQ(c.IFF1, 0);
  EXPECT_EQ(c.R, 5);
}

TEST_F(EDGroup, UndefinedCodeLeavesAFollowingPrefixToTheNextStep) {
  c.PC = 0x8000;
  c.IX = 0x5555;
  // The DD is itself the code without an instruction: it is used up with the ED at no cost. The
  // next step therefore finds a bare 0x21 and loads HL; had DD still acted as a prefix, IX would
  // have received 0x1234.
  EXPECT_EQ(Run({0xED, 0xDD, 0x21, 0x34, 0x12}), 0u);
  EXPECT_EQ(c.PC, 0x8002);
  EXPECT_EQ(c.R, 2);
  EXPECT_EQ(Step(), 10u);
  EXPECT_EQ(c.HL(), 0x1234);
  EXPECT_EQ(c.IX, 0x5555);
}

// A chain of 100000 ED bytes, wrapping PC, inside one frame: it is followed to
// its end, runs the instruction there, and the host stack stays flat.
TEST_F(EDGroup, LongChainWrapsPCAndEndsInItsInstruction) {
  static constexpr int ChainLength = 100000;
  // Static, because the hook below captures nothing; they keep their values between runs and so
  // are set again each time.
  static int Reads;
  static uintptr_t Deepest;
  Reads = 0;
  Deepest = UINTPTR_MAX;
  // Answers by the number of the read, not by its address, so the chain can be longer than the
  // 65536 bytes of memory.
  c.ReadHook = [](uint16_t) -> uint8_t {
    // The measurement takes the stack to grow downwards, so the lowest frame address seen is the
    // deepest call.
    Deepest = std::min(Deepest, reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
    const int read = Reads++;
    return read < ChainLength ? 0xED : read == ChainLength ? 0x44 : 0x76;  // then NEG, then HALT
  };
  c.PC = 0x1000;
  c.A = 0x01;
  const uintptr_t top = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  Z80RunFrame(1);
  EXPECT_LT(top - Deepest, 64u * 1024) << "a frame per chained byte would take megabytes";
  EXPECT_EQ(c.A, 0xFF);
  EXPECT_EQ(FrameHookCalls, 1);
  // NEG's 8 T-states, then the HALT until the frame is full.
  EXPECT_EQ(c.Cycles, 69888u);
  EXPECT_EQ(c.Halted, 1);
  // PC rests on the HALT: 0x1000 + 100001 wraps to 0x96A1. R has counted the chain and NEG, and
  // 100001 mod 128 is 33.
  EXPECT_EQ(c.PC, uint16_t(0x1000 + ChainLength + 1));
  EXPECT_EQ(c.R, (ChainLength + 1) & 0x7F);
}

TEST_F(EDGroup, AddAndSubtractWithCarryOn16Bits) {
  // S comes from bit 15, Z from the whole word and H from the low nibble: 0x000F + 0 + 1 sets H,
  // 0x0F00 + 0x0100 does not. Bits 5 and 3 of F are kept.
  struct TCase {
    TBytes Code;
    uint16_t X, Y;
    uint8_t FBefore;
    uint16_t Result;
    uint8_t F;
  };
  // Y goes into the pair that the opcode names; for ss = X it equals X.
  const TCase cases[] = {
      {{0xED, 0x52}, 0x1000, 0x0100, 0x28, 0x0F00, 0x2A},  // H from the low nibble: no borrow
      {{0xED, 0x4A}, 0x0F00, 0x0100, 0x00, 0x1000, 0x00},  // no carry out of bit 3
      {{0xED, 0x62}, 0x1234, 0x1234, 0x01, 0xFFFF, 0x93},  // SBC HL,HL with carry
      {{0xED, 0x5A}, 0x7FFF, 0x0000, 0x01, 0x8000, 0x94},  // overflow
      {{0xED, 0x7A}, 0xFFFF, 0x0001, 0x00, 0x0000, 0x51},  // zero and carry
      {{0xED, 0x42}, 0x8000, 0x0001, 0x28, 0x7FFF, 0x3E},  // overflow of a subtraction
      {{0xED, 0x72}, 0x0000, 0x0000, 0x01, 0xFFFF, 0x93},
      {{0xED, 0x6A}, 0x8000, 0x8000, 0x00, 0x0000, 0x45},
      {{0xED, 0x4A}, 0x000F, 0x0000, 0x01, 0x0010, 0x10},
      {{0xDD, 0xED, 0x42}, 0x1000, 0x0100, 0x00, 0x0F00, 0x02},
      {{0xDD, 0xED, 0x62}, 0x1234, 0x1234, 0x01, 0xFFFF, 0x93},
      {{0xFD, 0xED, 0x6A}, 0x8000, 0x8000, 0x00, 0x0000, 0x45},
      {{0xFD, 0xED, 0x5A}, 0x7FFF, 0x0000, 0x01, 0x8000, 0x94},
      {{0xDD, 0xED, 0x7A}, 0xFFFF, 0x0001, 0x00, 0x0000, 0x51},
      {{0xFD, 0xED, 0x52}, 0x1000, 0x0001, 0x00, 0x0FFF, 0x12},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(Named(t.Code));
    c.PC = 0x8000;
    // Fillers: an operand taken from the wrong pair, or a result put into the wrong one, then
    // gives a visible difference.
    c.SetBC(0x5A5A);
    c.SetDE(0x5A5A);
    c.SP = 0x5A5A;
    c.SetHL(0x6B6B);
    c.IX = c.IY = 0x6B6B;
    const uint8_t op = t.Code.back();
    const bool indexed = t.Code.size() == 3;
    // A null target stands for HL, which is reached through SetHL and HL() rather than through a
    // pointer.
    uint16_t* const target = !indexed ? nullptr : t.Code[0] == 0xDD ? &c.IX : &c.IY;
    if (target) *target = t.X;
    else c.SetHL(t.X);
    // Bits 4 and 5 of the opcode choose the operand: 0x7A gives 3, which is SP. Value 2 is the
    // target itself, which already holds its number.
    switch ((op >> 4) & 3) {
      case 0: c.SetBC(t.Y); break;
      case 1: c.SetDE(t.Y); break;
      case 3: c.SP = t.Y; break;
    }
    c.F = t.FBefore;
    EXPECT_EQ(RunBytes(t.Code), 15u);
    EXPECT_EQ(target ? *target : c.HL(), t.Result);
    EXPECT_EQ(c.F, t.F);
    if (indexed) {
      EXPECT_EQ(c.HL(), 0x6B6B);
    } else {
      EXPECT_EQ(c.IX, 0x6B6B);
      EXPECT_EQ(c.IY, 0x6B6B);
    }
  }
}

// The order is that of values[] in GetPair, and the load test walks it as 0 to 5.
enum TPair { BC, DE, HL, SP, IX, IY };

uint16_t GetPair(const TZ80Context& c, TPair pair) {
  const uint16_t values[] = {c.BC(), c.DE(), c.HL(), c.SP, c.IX, c.IY};
  return values[pair];
}

TEST_F(EDGroup, LoadsPairsFromAndToDirectAddresses) {
  struct TCase {
    TBytes Code;
    TPair Pair;
  };
  const TCase stores[] = {{{0xED, 0x43}, BC}, {{0xED, 0x53}, DE}, {{0xED, 0x63}, HL},
                          {{0xED, 0x73}, SP}, {{0xDD, 0xED, 0x43}, BC}, {{0xDD, 0xED, 0x63}, IX},
                          {{0xFD, 0xED, 0x63}, IY}, {{0xFD, 0xED, 0x73}, SP}};
  for (const TCase& t : stores) {
    SCOPED_TRACE(Named(t.Code));
    c.PC = 0x8000;
    FillRegisters();
    // 0xFFFF makes the second byte wrap to 0x0000.
    for (uint16_t address : {0x9000, 0xFFFF}) {
      c.PC = 0x8000;
      const uint16_t value = GetPair(c, t.Pair);
      EXPECT_EQ(RunBytes(Join(t.Code, {uint8_t(address), uint8_t(address >> 8)})), 20u);
      EXPECT_EQ(AccessesOf(TBusAccess::Write),
                (std::vector<TBusAccess>{{TBusAccess::Write, address, uint8_t(value)},
                                         {TBusAccess::Write, uint16_t(address + 1), uint8_t(value >> 8)}}));
      EXPECT_EQ(c.PC, 0x8000 + t.Code.size() + 2);
    }
  }
  const TCase loads[] = {{{0xED, 0x4B}, BC}, {{0xED, 0x5B}, DE}, {{0xED, 0x6B}, HL},
                         {{0xED, 0x7B}, SP}, {{0xFD, 0xED, 0x5B}, DE}, {{0xDD, 0xED, 0x6B}, IX},
                         {{0xFD, 0xED, 0x6B}, IY}, {{0xDD, 0xED, 0x7B}, SP}};
  for (const TCase& t : loads) {
    SCOPED_TRACE(Named(t.Code));
    c.PC = 0x8000;
    FillRegisters();
    Load(0x9000, {0xCD, 0xAB});
    uint16_t expected[6];
    // Only the named pair may become 0xABCD, a value FillRegisters gives to none.
    for (int pair = 0; pair < 6; ++pair) expected[pair] = pair == t.Pair ? 0xABCD : GetPair(c, TPair(pair));
    EXPECT_EQ(RunBytes(Join(t.Code, {0x00, 0x90})), 20u);
    for (int pair = 0; pair < 6; ++pair) EXPECT_EQ(GetPair(c, TPair(pair)), expected[pair]) << "pair " << pair;
  }
}

TEST_F(EDGroup, TransfersBetweenAAndIOrR) {
  struct TCase {
    TBytes Code;
    uint8_t A, I, R, IFF2, FBefore;
    uint8_t ExpectedA, ExpectedI, ExpectedR, ExpectedF;
  };
  // For LD A,R, R = 0x7E is counted twice before it is read: 0x7F, then 0x00, so A is 0 with Z and
  // P/V (0x44). LD R,A loads after the counting, so 0xFF stays 0xFF.
  const TCase cases[] = {
      // LD I,A: C kept, P/V from IFF2, everything else cleared.
      {{0xED, 0x47}, 0x5A, 0x00, 0x00, 1, 0xFF, 0x5A, 0x5A, 0x02, 0x05},
      {{0xED, 0x47}, 0x5A, 0x00, 0x00, 1, 0x01, 0x5A, 0x5A, 0x02, 0x05},
      {{0xED, 0x47}, 0x00, 0x77, 0x00, 0, 0xFE, 0x00, 0x00, 0x02, 0x00},
      {{0xFD, 0xED, 0x47}, 0x5A, 0x00, 0x00, 1, 0xFE, 0x5A, 0x5A, 0x03, 0x04},
      // LD A,I: S and Z from the value, P/V from IFF2; H, N, C, 5 and 3 kept.
      {{0xED, 0x57}, 0x99, 0x00, 0x00, 1, 0x3B, 0x00, 0x00, 0x02, 0x7F},
      {{0xED, 0x57}, 0x99, 0x00, 0x00, 1, 0x80, 0x00, 0x00, 0x02, 0x44},
      {{0xED, 0x57}, 0x99, 0x80, 0x00, 0, 0x44, 0x80, 0x80, 0x02, 0x80},
      {{0xDD, 0xED, 0x57}, 0x99, 0x01, 0x00, 0, 0xFF, 0x01, 0x01, 0x03, 0x3B},
      // LD A,R reads R after the instruction's own increments, bit 7 kept.
      {{0xED, 0x5F}, 0x99, 0x00, 0x7E, 1, 0x00, 0x00, 0x00, 0x00, 0x44},
      {{0xED, 0x5F}, 0x99, 0x00, 0xF0, 0, 0x13, 0xF2, 0x00, 0xF2, 0x93},
      {{0xDD, 0xED, 0x5F}, 0x99, 0x00, 0x7C, 0, 0x00, 0x7F, 0x00, 0x7F, 0x00},
      // LD R,A loads all eight bits and changes no flag.
      {{0xED, 0x4F}, 0xFF, 0x00, 0x00, 0, 0x5A, 0xFF, 0x00, 0xFF, 0x5A},
      {{0xFD, 0xED, 0x4F}, 0x80, 0x00, 0x7F, 1, 0x00, 0x80, 0x00, 0x80, 0x00},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(Named(t.Code) + " F=" + std::to_string(t.FBefore));
    c.PC = 0x8000;
    c.A = t.A;
    c.I = t.I;
    c.R = t.R;
    c.IFF1 = c.IFF2 = t.IFF2;
    c.F = t.FBefore;
    EXPECT_EQ(RunBytes(t.Code), 9u);
    EXPECT_EQ(c.A, t.ExpectedA);
    EXPECT_EQ(c.I, t.ExpectedI);
    EXPECT_EQ(c.R, t.ExpectedR);
    EXPECT_EQ(c.F, t.ExpectedF);
  }
}

TEST_F(EDGroup, LoadedRCountsOnWithItsBit7) {
  c.PC = 0x8000;
  c.A = 0xFF;
  // Run executes just the first instruction and Step the second, whose two fetches take R from
  // 0xFF to 0x80 and 0x81 before A receives it.
  Run({0xED, 0x4F, 0xED, 0x5F});  // LD R,A; LD A,R
  EXPECT_EQ(c.R, 0xFF);
  Step();
  EXPECT_EQ(c.A, 0x81);
}

TEST_F(EDGroup, ReturnsFromInterrupts) {
  struct TCase {
    TBytes Code;
    bool Returns;
    uint8_t IFF1;
  };
  // The codes that return copy IFF2 to IFF1, except 0x4D, which leaves it 0. The mirrors from 0x55
  // up return only without DD or FD; after these they just step over themselves, SP untouched.
  const TCase cases[] = {
      {{0xED, 0x45}, true, 1},        {{0xED, 0x4D}, true, 0},        {{0xED, 0x55}, true, 1},
      {{0xED, 0x5D}, true, 1},        {{0xED, 0x65}, true, 1},        {{0xED, 0x6D}, true, 1},
      {{0xED, 0x75}, true, 1},        {{0xED, 0x7D}, true, 1},        {{0xDD, 0xED, 0x45}, true, 1},
      {{0xFD, 0xED, 0x4D}, true, 0},  {{0xDD, 0xED, 0x5D}, false, 0}, {{0xFD, 0xED, 0x7D}, false, 0},
      {{0xDD, 0xED, 0x55}, false, 0}, {{0xFD, 0xED, 0x65}, false, 0},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(Named(t.Code));
    c.PC = 0x8000;
    c.SP = 0xF000;
    Load(0xF000, {0x34, 0x12});
    c.IFF1 = 0;
    c.IFF2 = 1;
    c.IntAccepted = 1;
    EXPECT_EQ(RunBytes(t.Code), 8u);
    EXPECT_EQ(c.PC, t.Returns ? 0x1234 : 0x8000 + t.Code.size());
    EXPECT_EQ(c.SP, t.Returns ? 0xF002 : 0xF000);
    EXPECT_EQ(c.IFF1, t.IFF1);
    EXPECT_EQ(c.IFF2, 1);
    EXPECT_EQ(c.IntAccepted, 1);
  }
}

TEST_F(EDGroup, InterruptModeCodes) {
  struct TCase {
    uint8_t Op;
    uint16_t Mode;
  };
  const TCase cases[] = {{0x46, 0}, {0x66, 0}, {0x4E, 1}, {0x6E, 1}, {0x56, 2}, {0x76, 2}, {0x5E, 3}, {0x7E, 3}};
  for (const TBytes& prefix : AllPrefixes)
    for (const TCase& t : cases) {
      SCOPED_TRACE(Named(Join(prefix, {t.Op})));
      c.PC = 0x8000;
      // No mode is 0xFFFF, so each case, mode 0 included, has to write the whole word.
      c.IntMode = 0xFFFF;
      EXPECT_EQ(RunBytes(Join(prefix, {t.Op})), 8u);
      EXPECT_EQ(c.IntMode, t.Mode);
    }
}

TEST_F(EDGroup, NibbleRotatesThroughMemory) {
  struct TCase {
    TBytes Code;  // with the displacement for the index forms
    uint16_t Address;
    uint8_t A, Byte, FBefore;
    uint8_t ExpectedA, ExpectedByte, ExpectedF;
  };
  // RRD on A = 0x84 and byte 0x20: the 4 moves to the byte's high nibble, the 2 to its low one and
  // the 0 to A, giving 0x80 and 0x42. RLD turns the other way: 0x12 and 0x34 become 0x13 and 0x42.
  // S, Z and P/V follow the new A.
  const TCase cases[] = {
      {{0xED, 0x67}, 0x9000, 0x84, 0x20, 0xFF, 0x80, 0x42, 0x81},  // RRD: 5 and 3 cleared, C kept
      {{0xED, 0x67}, 0x9000, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44},
      {{0xED, 0x6F}, 0x9000, 0x50, 0x05, 0xFF, 0x50, 0x50, 0x05},  // RLD
      {{0xED, 0x6F}, 0x9000, 0x12, 0x34, 0x00, 0x13, 0x42, 0x00},
      {{0xDD, 0xED, 0x67, 0xF0}, 0xA000, 0x84, 0x20, 0xFF, 0x80, 0x42, 0x81},  // IX - 16
      {{0xFD, 0xED, 0x6F, 0x10}, 0x0008, 0x12, 0x34, 0x00, 0x13, 0x42, 0x00},  // IY + 16, wrapping
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(Named(t.Code));
    c.PC = 0x8000;
    c.R = 0;
    c.SetHL(0x9000);
    c.IX = 0xA010;
    c.IY = 0xFFF8;
    // Written before the operand, which replaces it when the address is 0x9000; in the index forms
    // it must survive, which catches an access through HL.
    Memory[0x9000] = 0x5A;
    Memory[t.Address] = t.Byte;
    c.A = t.A;
    c.F = t.FBefore;
    EXPECT_EQ(RunBytes(t.Code), 18u);
    EXPECT_EQ(c.A, t.ExpectedA);
    EXPECT_EQ(c.F, t.ExpectedF);
    EXPECT_EQ(AccessesOf(TBusAccess::Write),
              (std::vector<TBusAccess>{{TBusAccess::Write, t.Address, t.ExpectedByte}}));
    EXPECT_EQ(c.PC, 0x8000 + t.Code.size());
    // The displacement is not counted in R.
    EXPECT_EQ(c.R, t.Code[0] == 0xED ? 2 : 3);
    EXPECT_EQ(c.HL(), 0x9000);
    if (t.Address != 0x9000) {
      EXPECT_EQ(Memory[0x9000], 0x5A);
    }
  }
}

}  // namespace
