// Every opcode of the unprefixed, ED, DD, FD, DD ED and FD ED groups through
// the core and through the reference Z80, over register, memory and flag
// inputs that reach every flag path: carries and half-carries both ways,
// overflow, zero, sign, parity, the conditions, the interrupt state. Every
// register, the flags, every bus access (memory read and written, ports), PC,
// SP, R and the T-states must agree, in the machine's timing and in the Zilog
// manual's.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "context_fields.h"
#include "reference_z80.h"
#include "z80_frame.h"
#include "z80_fixture.h"

namespace {

constexpr uint16_t CodeAddress = 0x6B3C;

uint8_t Pattern(uint16_t address) { return uint8_t(address * 7 + (address >> 8) * 13 + 1); }

// What every port read returns: differs from port to port and from case to case.
uint8_t PortSeed = 0;
uint8_t PortValueAt(uint16_t port) { return uint8_t(port * 0x9D + (port >> 8) + PortSeed); }

// What the reference model holds of a context: all but the bus set-up.
constexpr unsigned ReferenceState = ContextPart::All & ~ContextPart::Bus;

void LoadInto(TZ80Context& c, const TReferenceRegisters& r) {
  c.A = r.A, c.F = r.F, c.B = r.B, c.C = r.C, c.D = r.D, c.E = r.E, c.H = r.H, c.L = r.L;
  c.IX = r.IX, c.IY = r.IY, c.SP = r.SP, c.PC = r.PC;
  c.AltAF = r.AltAF, c.AltBC = r.AltBC, c.AltDE = r.AltDE, c.AltHL = r.AltHL;
  c.I = r.I, c.R = r.R, c.IFF1 = r.IFF1, c.IFF2 = r.IFF2;
  c.IntMode = r.IntMode, c.Halted = r.Halted, c.NmiRequest = r.NmiRequest, c.NmiVector = r.NmiVector;
  c.IntBusByte = r.IntBusByte, c.IntAccepted = r.IntAccepted, c.Cycles = r.Cycles;
}

// Byte values at the edges of every flag rule: nibble and byte carries,
// signed overflow, zero, the decimal digits, both parities.
constexpr uint8_t Values[] = {0x00, 0x01, 0x0F, 0x10, 0x3C, 0x7F, 0x80, 0x81,
                              0x99, 0x9A, 0xF0, 0xFF, 0x55, 0xAA, 0x09, 0x66};
// Flags before: every mix of C, N and H (DAA), all set, none, and others.
constexpr uint8_t FlagInputs[] = {0x00, 0x01, 0x02, 0x03, 0x10, 0x11, 0x12, 0x13, 0xFF, 0xEC, 0x28, 0xC4};
// Word values at the edges of the 16-bit rules.
constexpr uint16_t Words[] = {0x0000, 0x0001, 0x0FFF, 0x1000, 0x7FFF, 0x8000, 0xFFFF, 0x00F0};

struct TCase {
  TReferenceRegisters Registers;
  uint8_t Operand;     // also the byte at every memory operand
  uint8_t Trailing[3]; // the bytes after the operand byte
  uint16_t WriteFloor = 0;
  uint8_t PortSeed = 0;
};

class TRandom {
 public:
  explicit TRandom(uint32_t seed) : State(seed) {}
  uint8_t Byte() { return uint8_t(Next() >> 24); }
  uint16_t Word() { return uint16_t(Next() >> 16); }

 private:
  uint32_t Next() { return State = State * 1664525u + 1013904223u; }
  uint32_t State;
};

void RandomInterruptState(TReferenceRegisters& r, TRandom& random) {
  r.IFF1 = r.IFF2 = random.Byte() & 1;
  r.IntAccepted = random.Byte() & 1;
  r.IntMode = random.Byte() % 4;
  r.I = random.Byte();
  r.IntBusByte = random.Byte() % 4 == 0 ? 0xFF : random.Byte();
  r.NmiRequest = random.Byte() % 8 == 0;
  r.NmiVector = random.Word();
}

// The inputs of one opcode: byte pairs for A and every register and memory
// operand, word pairs for the 16-bit operations, then random states.
std::vector<TCase> CasesFor(uint8_t op, bool isDaa) {
  std::vector<TCase> cases;
  TRandom random(0x1234u + op);
  auto base = [&] {
    TCase t;
    t.Registers.SP = 0xD000;
    t.Registers.AltAF = random.Word(), t.Registers.AltBC = random.Word();
    t.Registers.AltDE = random.Word(), t.Registers.AltHL = random.Word();
    t.Registers.R = random.Byte();
    RandomInterruptState(t.Registers, random);
    for (uint8_t& byte : t.Trailing) byte = random.Byte();
    t.PortSeed = random.Byte();
    return t;
  };
  if (isDaa) {
    for (int a = 0; a < 256; ++a)
      for (int flags = 0; flags < 8; ++flags) {
        TCase t = base();
        t.Registers.A = uint8_t(a);
        t.Registers.F = FlagInputs[flags] | (random.Byte() & 0xEC);
        cases.push_back(t);
      }
    return cases;
  }
  int i = 0;
  for (uint8_t a : Values)
    for (uint8_t v : Values) {
      TCase t = base();
      TReferenceRegisters& r = t.Registers;
      r.A = a;
      r.F = FlagInputs[i++ % std::size(FlagInputs)];
      r.B = r.C = r.D = r.E = r.H = r.L = v;
      r.IX = r.IY = uint16_t(v * 257);
      t.Operand = v;
      cases.push_back(t);
    }
  for (uint16_t x : Words)
    for (uint16_t y : Words)
      for (uint8_t f : {0x00, 0xFF}) {
        TCase t = base();
        TReferenceRegisters& r = t.Registers;
        r.A = uint8_t(x >> 4);
        r.F = f;
        r.H = uint8_t(x >> 8), r.L = uint8_t(x);
        r.IX = r.IY = x;
        r.B = r.D = uint8_t(y >> 8), r.C = r.E = uint8_t(y);
        r.SP = y;
        t.Operand = uint8_t(y);
        cases.push_back(t);
      }
  for (int n = 0; n < 128; ++n) {
    TCase t = base();
    TReferenceRegisters& r = t.Registers;
    r.A = random.Byte(), r.F = random.Byte();
    r.B = random.Byte(), r.C = random.Byte(), r.D = random.Byte(), r.E = random.Byte();
    r.H = random.Byte(), r.L = random.Byte();
    r.IX = random.Word(), r.IY = random.Word(), r.SP = random.Word();
    t.Operand = random.Byte();
    if (n % 4 == 0) t.WriteFloor = random.Word();
    cases.push_back(t);
  }
  return cases;
}

// The fixture's memory and ports as a bus known at compile time: the core
// compiled for it must do exactly what the general core does through the
// hooks, every access included.
struct TFixtureBus {
  static uint8_t Read(TZ80Context& c, uint16_t address) { return c.ReadHook(address); }
  static void Write(TZ80Context& c, uint16_t address, uint8_t value) {
    if (address >= c.WriteFloor) c.WriteHook(value, address);
  }
  static uint8_t In(TZ80Context& c, uint16_t port) { return c.PortInHook(port); }
  static void Out(TZ80Context& c, uint16_t port, uint8_t value) { c.PortOutHook(value, port); }
};

class ReferenceSweep : public Z80Fixture {
 protected:
  static inline std::array<uint8_t, 65536> ReferenceMemory{};
  static inline std::vector<TBusAccess> ReferenceAccesses;
  bool ManualTiming = false;  // both processors count the manual's T-states
  bool OnFixtureBus = false;  // the core compiled for TFixtureBus, not the general core

  void SetUp() override {
    Z80Fixture::SetUp();
    for (int address = 0; address < 65536; ++address) Memory[address] = ReferenceMemory[address] = Pattern(uint16_t(address));
    c.PortInHook = [](uint16_t port) {
      const uint8_t value = PortValueAt(port);
      Record({TBusAccess::In, port, value});
      return value;
    };
  }

  // Runs every case of the opcode after the prefix bytes; false on the first
  // case that differs, which is reported.
  bool Sweep(TOpcodeGroup group, const TBytes& prefix, uint8_t op) {
    // A repeating block instruction makes one pass per count: keep the counts short.
    const bool repeatingBlock = (group == TOpcodeGroup::ED || group == TOpcodeGroup::DDED ||
                                 group == TOpcodeGroup::FDED) && op >= 0xB0 && op <= 0xBB && (op & 4) == 0;
    const bool isEI = op == 0xFB && (group == TOpcodeGroup::Main || group == TOpcodeGroup::DD || group == TOpcodeGroup::FD);
    for (TCase t : CasesFor(op, group == TOpcodeGroup::Main && op == 0x27)) {
      TReferenceRegisters& r = t.Registers;
      if (repeatingBlock) {
        r.B %= 3;
        if (r.B == 0 && r.C == 0) r.C = 3;
      }
      r.PC = CodeAddress;
      TBytes code = prefix;
      code.push_back(op);
      code.push_back(isEI ? 0x00 : t.Operand);  // EI runs a NOP after it
      code.insert(code.end(), std::begin(t.Trailing), std::end(t.Trailing));
      const auto step = [this] {
        if (OnFixtureBus) Z80StepInstructionOn<TFixtureBus>(1);
        else Z80StepInstruction(1);
      };
      if (!RunCase(t, code, step, [](TReferenceZ80& z) { z.Step(); }, Label(group, op, code)))
        return false;
    }
    return true;
  }

  // The opcode as a failure names it; a prefix also names the instruction it
  // leads to in the case's bytes.
  static std::string Label(TOpcodeGroup group, uint8_t op, const TBytes& code) {
    std::string label = Instruction(group, op);
    if (Z80Mnemonic(group, op).starts_with("prefix")) label += ", leading to " + Named(code);
    return label;
  }

  // Runs one case through the core and the reference, each starting from the
  // same registers and memory; false, reported as what, when they differ.
  template <typename TCore, typename TReference>
  bool RunCase(const TCase& t, const TBytes& code, TCore runCore, TReference runReference, const std::string& what) {
    std::vector<uint16_t> touched;
    auto poke = [&](uint16_t address, uint8_t value) {
      Memory[address] = ReferenceMemory[address] = value;
      touched.push_back(address);
    };
    // The operand byte at every memory operand the instruction might use:
    // (HL), (BC), (DE), (IX+d) and (IY+d) with d the byte after the opcode.
    const TReferenceRegisters& r = t.Registers;
    const int8_t d = int8_t(code[code.size() - std::size(t.Trailing) - 1]);
    for (uint16_t address : {uint16_t(r.H * 256 + r.L), uint16_t(r.B * 256 + r.C), uint16_t(r.D * 256 + r.E),
                             uint16_t(r.IX + d), uint16_t(r.IY + d)})
      poke(address, t.Operand);
    for (std::size_t i = 0; i < code.size(); ++i) poke(uint16_t(CodeAddress + i), code[i]);

    LoadInto(c, r);
    c.ManualTiming = ManualTiming;
    c.WriteFloor = t.WriteFloor;
    PortSeed = t.PortSeed;
    Accesses.clear();
    Z80ResetFrameAllowance(c);
    runCore();

    TReferenceZ80 reference(ReferenceMemory, ReferenceAccesses, PortValueAt);
    reference.Registers = r;
    reference.WriteFloor = t.WriteFloor;
    reference.ManualTiming = ManualTiming;
    ReferenceAccesses.clear();
    runReference(reference);

    TZ80Context expected = c;
    LoadInto(expected, reference.Registers);
    const std::string differences = ContextDifferences(c, expected, ReferenceState);
    const bool same = differences.empty() && Accesses == ReferenceAccesses;
    if (!same) {
      TZ80Context before = c;
      LoadInto(before, r);
      ADD_FAILURE() << what << "\n  bytes " << Hex(code) << "\n  before " << ContextText(before, ReferenceState)
                    << "\n  core against the reference:" << differences
                    << "\n  core bus      " << ::testing::PrintToString(Accesses)
                    << "\n  reference bus " << ::testing::PrintToString(ReferenceAccesses);
    }
    for (const std::vector<TBusAccess>* accesses : {&Accesses, &ReferenceAccesses})
      for (const TBusAccess& access : *accesses)
        if (access.Kind == TBusAccess::Write) touched.push_back(access.Address);
    for (uint16_t address : touched) Memory[address] = ReferenceMemory[address] = Pattern(address);
    return same;
  }

  void SweepGroup(TOpcodeGroup group, const TBytes& prefix) {
    for (int op = 0; op < 256; ++op) {
      if (!Sweep(group, prefix, uint8_t(op))) return;
    }
  }

  // The interrupt offer at the end of a frame over every interrupt state: each
  // flip-flop on its own (the machine may set them apart), IntAccepted, a
  // pending NMI, HALT, each interrupt mode (with and without a high byte in
  // IntMode) and bus bytes that are opcodes of every kind in IM 0 and vector
  // low bytes in IM 2.
  void SweepInterruptAcceptance();
};

void ReferenceSweep::SweepInterruptAcceptance() {
  const uint16_t modes[] = {0, 1, 2, 3, 0x100, 0x102, 0x103, 0xFF};
  const uint8_t busBytes[] = {0xFF, 0x00, 0xC7, 0xD7, 0x40, 0x3E, 0xC3, 0xCD, 0x76, 0xFB, 0xED, 0xDD, 0x81, 0xFE};
  TRandom random(77);
  for (uint16_t mode : modes)
    for (uint8_t bus : busBytes)
      for (int state = 0; state < 32; ++state) {
        TCase t;
        TReferenceRegisters& r = t.Registers;
        r.A = random.Byte(), r.F = random.Byte(), r.B = random.Byte(), r.C = random.Byte();
        r.H = random.Byte(), r.L = random.Byte(), r.SP = random.Word(), r.R = random.Byte();
        r.I = random.Byte(), r.NmiVector = random.Word();
        r.IntMode = mode, r.IntBusByte = bus;
        r.IFF1 = state & 1;
        r.IFF2 = (state >> 4) & 1;
        r.IntAccepted = (state >> 1) & 1;
        r.NmiRequest = (state >> 2) & 1;
        r.Halted = (state >> 3) & 1;
        r.PC = CodeAddress;  // on the HALT byte when halted
        t.Operand = random.Byte();
        for (uint8_t& byte : t.Trailing) byte = random.Byte();
        TBytes code = {r.Halted ? uint8_t(0x76) : uint8_t(0x00), t.Operand};
        code.insert(code.end(), std::begin(t.Trailing), std::end(t.Trailing));
        const auto accept = [&] {
          if (OnFixtureBus && ManualTiming) Z80AcceptInterrupt<TCoreOn<TFixtureBus, TManualTiming>>(c);
          else if (OnFixtureBus) Z80AcceptInterrupt<TCoreOn<TFixtureBus, TSpecifiedTiming>>(c);
          else if (ManualTiming) Z80AcceptInterrupt<TManualCore>(c);
          else Z80AcceptInterrupt<TSpecifiedCore>(c);
        };
        if (!RunCase(t, code, accept, [](TReferenceZ80& z) { z.AcceptInterrupt(); },
                     std::string(r.NmiRequest ? "NMI" : "interrupt") + " offer in IntMode " + std::to_string(mode) +
                         (r.Halted ? ", halted" : "") + ", bus byte " + Instruction(TOpcodeGroup::Main, bus)))
          return;
      }
}

// Every group, the index bit groups with the displacement 5.
#define Z80_SWEEP_TESTS(Fixture)                                                            \
  TEST_F(Fixture, InterruptAcceptance) { SweepInterruptAcceptance(); }                     \
  TEST_F(Fixture, Unprefixed) { SweepGroup(TOpcodeGroup::Main, {}); }                      \
  TEST_F(Fixture, CB) { SweepGroup(TOpcodeGroup::CB, {0xCB}); }                            \
  TEST_F(Fixture, ED) { SweepGroup(TOpcodeGroup::ED, {0xED}); }                            \
  TEST_F(Fixture, DD) { SweepGroup(TOpcodeGroup::DD, {0xDD}); }                            \
  TEST_F(Fixture, FD) { SweepGroup(TOpcodeGroup::FD, {0xFD}); }                            \
  TEST_F(Fixture, DDCB) { SweepGroup(TOpcodeGroup::DDCB, {0xDD, 0xCB, 0x05}); }            \
  TEST_F(Fixture, FDCB) { SweepGroup(TOpcodeGroup::FDCB, {0xFD, 0xCB, 0x05}); }            \
  TEST_F(Fixture, DDED) { SweepGroup(TOpcodeGroup::DDED, {0xDD, 0xED}); }                  \
  TEST_F(Fixture, FDED) { SweepGroup(TOpcodeGroup::FDED, {0xFD, 0xED}); }

Z80_SWEEP_TESTS(ReferenceSweep)

// The same sweeps with both processors on the manual's timing: every opcode
// of every group, its condition holding and failing over the cases' flags and
// counts, and every interrupt acceptance.
class ManualTimingSweep : public ReferenceSweep {
 protected:
  void SetUp() override {
    ReferenceSweep::SetUp();
    ManualTiming = true;
  }
};

Z80_SWEEP_TESTS(ManualTimingSweep)

// The core compiled for a bus type, in each timing, against the same
// reference: the specialised path and the general one agree in everything
// the sweep sees.
class FixtureBusSweep : public ReferenceSweep {
 protected:
  void SetUp() override {
    ReferenceSweep::SetUp();
    OnFixtureBus = true;
  }
};

Z80_SWEEP_TESTS(FixtureBusSweep)

class FixtureBusManualTimingSweep : public ReferenceSweep {
 protected:
  void SetUp() override {
    ReferenceSweep::SetUp();
    OnFixtureBus = true;
    ManualTiming = true;
  }
};

Z80_SWEEP_TESTS(FixtureBusManualTimingSweep)

#undef Z80_SWEEP_TESTS

}  // namespace
