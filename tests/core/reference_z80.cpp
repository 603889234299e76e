/*
 * Runs Z80 instructions in plain integer arithmetic, using division and remainder where hardware
 * works on bits, and records bus traffic in Accesses as it goes. Step fetches one opcode and
 * passes it to Dispatch, which charges its cycles, bumps R and calls Unprefixed; a prefix byte
 * leads from there to Prefixed, CBPrefixed, IndexCBPrefixed or EDPrefixed, each of which charges
 * and counts its own opcode byte. The chosen index travels down as an argument, while Registers
 * and Memory are shared by all handlers. Flags are rebuilt in F by the helpers under "Flag rules".
 * The order of Read, Write, In and Out calls is part of the result, because it fixes the order of
 * the log.
 */
#include "reference_z80.h"

#include <bit>

#include "reference_cb.h"
#include "zilog_timing.h"

namespace {

// Masks for the flag register F, highest bit first. Bit5 and Bit3 carry no documented meaning, yet
// each flag rule below states what becomes of them.
constexpr int S = 0x80, Z = 0x40, Bit5 = 0x20, Hf = 0x10, Bit3 = 0x08, PV = 0x04, N = 0x02, Cf = 0x01;

// Reads a byte of 0 to 255 as two's complement: 0xFE (254) gives -2. Jump and index displacements,
// and the overflow tests, depend on it.
int Signed8(int v) { return v >= 128 ? v - 256 : v; }
int Signed16(int v) { return v >= 32768 ? v - 65536 : v; }
// Zero has no bits set and so counts as even: a zero result sets both Z and P/V in SignZeroParity.
bool EvenParity(int v) { return std::popcount(unsigned(v)) % 2 == 0; }
// S and Z of a byte, and its parity in P/V.
int SignZero(int v) { return (v >= 128 ? S : 0) | (v == 0 ? Z : 0); }
int SignZeroParity(int v) { return SignZero(v) | (EvenParity(v) ? PV : 0); }

}  // namespace

// --- The bus ---

uint8_t TReferenceZ80::Read(int address) {
  // Lets callers pass address + 1 unwrapped: 65536 becomes 0. A negative address would stay
  // negative here, so callers that subtract add 65536 first.
  address %= 65536;
  Accesses.push_back({TBusAccess::Read, uint16_t(address), Memory[address]});
  return Memory[address];
}

void TReferenceZ80::Write(int address, int value) {
  address %= 65536;
  // A write below WriteFloor is dropped entirely: memory stays as it was and no access is logged.
  if (address < WriteFloor) return;
  Accesses.push_back({TBusAccess::Write, uint16_t(address), uint8_t(value)});
  Memory[address] = uint8_t(value);
}

uint8_t TReferenceZ80::In(int port) {
  // The port is asked first because the log entry records the value it returned.
  const uint8_t value = PortIn(uint16_t(port));
  Accesses.push_back({TBusAccess::In, uint16_t(port), value});
  return value;
}

// Output has no effect on this model beyond the log entry.
void TReferenceZ80::Out(int port, int value) { Accesses.push_back({TBusAccess::Out, uint16_t(port), uint8_t(value)}); }

uint8_t TReferenceZ80::Fetch() {
  const uint8_t byte = Read(Registers.PC);
  // PC moves on at once, so while an instruction executes it already points at the next operand
  // byte, or past the instruction once the operands are taken.
  Registers.PC = uint16_t((Registers.PC + 1) % 65536);
  return byte;
}

int TReferenceZ80::FetchWord() {
  // The low byte needs its own statement: C++ leaves the order of the two operands of + open, and
  // two Fetch calls in one expression could swap the bytes.
  const int low = Fetch();
  return low + 256 * Fetch();
}

// The high byte goes to SP - 1 first, then the low byte to SP - 2.
void TReferenceZ80::Push(int value) {
  // Adding 65535 modulo 65536 subtracts one without going negative, so SP = 0 wraps to 0xFFFF.
  Registers.SP = uint16_t((Registers.SP + 65535) % 65536);
  Write(Registers.SP, value / 256);
  Registers.SP = uint16_t((Registers.SP + 65535) % 65536);
  Write(Registers.SP, value % 256);
}

int TReferenceZ80::Pop() {
  // Mirrors Push: the low byte lies at SP and the high byte above it, and SP ends two higher,
  // wrapping at 65536.
  const int low = Read(Registers.SP);
  Registers.SP = uint16_t((Registers.SP + 1) % 65536);
  const int high = Read(Registers.SP);
  Registers.SP = uint16_t((Registers.SP + 1) % 65536);
  return low + 256 * high;
}

// R counts in its low seven bits; bit 7 stays.
void TReferenceZ80::Refresh() { Registers.R = uint8_t((Registers.R / 128) * 128 + (Registers.R % 128 + 1) % 128); }

// --- Registers ---

int TReferenceZ80::BC() const { return Registers.B * 256 + Registers.C; }
int TReferenceZ80::DE() const { return Registers.D * 256 + Registers.E; }

// The one place where a DD or FD prefix turns HL into IX or IY. Code that must reach the real HL
// passes UseHL whatever the prefix was.
int TReferenceZ80::HL(TIndex index) const {
  if (index == UseIX) return Registers.IX;
  if (index == UseIY) return Registers.IY;
  return Registers.H * 256 + Registers.L;
}

void TReferenceZ80::SetBC(int value) {
  // The double remainder also brings negative values into range, so a caller may pass BC() - 1
  // with BC at 0: -1 becomes 65535.
  value = (value % 65536 + 65536) % 65536;
  Registers.B = uint8_t(value / 256);
  Registers.C = uint8_t(value % 256);
}

void TReferenceZ80::SetDE(int value) {
  value = (value % 65536 + 65536) % 65536;
  Registers.D = uint8_t(value / 256);
  Registers.E = uint8_t(value % 256);
}

void TReferenceZ80::SetHL(TIndex index, int value) {
  // Wraps both ways like SetBC, which lets Block step the pointer down from 0 to 0xFFFF.
  value = (value % 65536 + 65536) % 65536;
  if (index == UseIX) Registers.IX = uint16_t(value);
  else if (index == UseIY) Registers.IY = uint16_t(value);
  else {
    Registers.H = uint8_t(value / 256);
    Registers.L = uint8_t(value % 256);
  }
}

// Pair codes 0 BC, 1 DE, 2 HL (or the index register), 3 SP.
int TReferenceZ80::Pair(TIndex index, int code) const {
  if (code == 0) return BC();
  if (code == 1) return DE();
  if (code == 2) return HL(index);
  // Code 3 means SP here. PUSH and POP use the same code for AF and handle it themselves before
  // coming to the pair helpers.
  return Registers.SP;
}

void TReferenceZ80::SetPair(TIndex index, int code, int value) {
  value = (value % 65536 + 65536) % 65536;
  if (code == 0) SetBC(value);
  else if (code == 1) SetDE(value);
  else if (code == 2) SetHL(index, value);
  else Registers.SP = uint16_t(value);
}

// Register codes 0 B, 1 C, 2 D, 3 E, 4 H (or the index's high byte), 5 L (or
// its low byte), 7 A; 6 is the memory operand and is not handled here.
uint8_t TReferenceZ80::Register(TIndex index, int code) const {
  switch (code) {
    case 0: return Registers.B;
    case 1: return Registers.C;
    case 2: return Registers.D;
    case 3: return Registers.E;
    case 4: return uint8_t(HL(index) / 256);
    case 5: return uint8_t(HL(index) % 256);
    // Code 6 would also land here and return A, so callers must deal with the memory operand
    // first.
    default: return Registers.A;
  }
}

void TReferenceZ80::SetRegister(TIndex index, int code, int value) {
  value = (value % 256 + 256) % 256;
  switch (code) {
    case 0: Registers.B = uint8_t(value); break;
    case 1: Registers.C = uint8_t(value); break;
    case 2: Registers.D = uint8_t(value); break;
    case 3: Registers.E = uint8_t(value); break;
    // Goes through the full 16-bit value so that the same line serves H, IXH and IYH; the other
    // half is read back and kept.
    case 4: SetHL(index, value * 256 + HL(index) % 256); break;
    case 5: SetHL(index, HL(index) / 256 * 256 + value); break;
    default: Registers.A = uint8_t(value); break;
  }
}

// (HL), or (IX+d) / (IY+d) with the displacement fetched now.
int TReferenceZ80::MemoryOperandAddress(TIndex index) {
  // For an index register this consumes a byte at PC, so call it once per instruction and keep the
  // address for the write that follows a read.
  if (index == UseHL) return HL(UseHL);
  // Adding 65536 keeps the sum from going negative: IX = 0 with displacement 0xFF gives -1 + 65536
  // = 65535.
  return (HL(index) + Signed8(Fetch()) + 65536) % 65536;
}

bool TReferenceZ80::Condition(int code) const {
  // Codes come in pairs on Z, C, P/V and S; the even code wants the flag clear and the odd one
  // wants it set.
  const int F = Registers.F;
  switch (code) {
    case 0: return (F & Z) == 0;
    case 1: return (F & Z) != 0;
    case 2: return (F & Cf) == 0;
    case 3: return (F & Cf) != 0;
    case 4: return (F & PV) == 0;
    case 5: return (F & PV) != 0;
    case 6: return (F & S) == 0;
    default: return (F & S) != 0;
  }
}

// --- Flag rules ---

void TReferenceZ80::Add8(int b, int carry) {
  const int a = Registers.A;
  // The unsigned sum decides C and the result, while a second sum of the signed values decides
  // overflow. With A = 0x7F and b = 1 the sum is 128: no carry, but 128 is above 127, so F becomes
  // S, H and P/V, 0x94.
  const int sum = a + b + carry;
  const int result = sum % 256;
  const int signedSum = Signed8(a) + Signed8(b) + carry;
  Registers.A = uint8_t(result);
  Registers.F = uint8_t(SignZero(result) | ((a % 16 + b % 16 + carry) >= 16 ? Hf : 0) |
                        (signedSum < -128 || signedSum > 127 ? PV : 0) | (sum > 255 ? Cf : 0));
}

// SUB, SBC and CP (store false): bits 5 and 3 come out 0 for all three.
void TReferenceZ80::Sub8(int b, int carry, bool store) {
  const int a = Registers.A;
  // A negative difference is a borrow and sets C; 256 is added before the remainder to get the
  // byte back. With A = 0x10 and b = 0x20 the difference is -16, the result 0xF0, and F becomes S,
  // N and C, 0x83.
  const int difference = a - b - carry;
  const int result = (difference + 256) % 256;
  const int signedDifference = Signed8(a) - Signed8(b) - carry;
  // CP leaves A alone but sets the flags from the result it would have had.
  if (store) Registers.A = uint8_t(result);
  Registers.F = uint8_t(SignZero(result) | (a % 16 - b % 16 - carry < 0 ? Hf : 0) |
                        (signedDifference < -128 || signedDifference > 127 ? PV : 0) | N | (difference < 0 ? Cf : 0));
}

void TReferenceZ80::Logic(int result, bool halfCarry) {
  // C and N come out 0 because F is built afresh. The caller asks for H, which is 1 for AND and 0
  // for XOR and OR.
  Registers.A = uint8_t(result);
  Registers.F = uint8_t(SignZeroParity(result) | (halfCarry ? Hf : 0));
}

// INC and DEC keep C and bits 5 and 3.
int TReferenceZ80::Increment(int v) {
  // Overflow can happen at one input alone: 127 turns into 128, which reads as -128. 255 turns
  // into 0 and sets Z and H, but C stays as it was.
  const int result = (v + 1) % 256;
  Registers.F = uint8_t((Registers.F & (Cf | Bit5 | Bit3)) | SignZero(result) | (v % 16 == 15 ? Hf : 0) |
                        (v == 127 ? PV : 0));
  return result;
}

int TReferenceZ80::Decrement(int v) {
  // Adding 255 modulo 256 takes one away. Overflow is the step from 128 to 127, and H is the
  // borrow out of a low digit of 0.
  const int result = (v + 255) % 256;
  Registers.F = uint8_t((Registers.F & (Cf | Bit5 | Bit3)) | SignZero(result) | (v % 16 == 0 ? Hf : 0) |
                        (v == 128 ? PV : 0) | N);
  return result;
}

// ADD HL,rr: H from bit 11, C from bit 15; S, Z, P/V, 5 and 3 kept.
int TReferenceZ80::Add16(int a, int b) {
  // H is the carry out of the low twelve bits: 0x0FFF + 1 reaches 4096 and sets it. N is left out
  // of the kept flags and so is cleared.
  const int sum = a + b;
  Registers.F = uint8_t((Registers.F & (S | Z | Bit5 | Bit3 | PV)) | (a % 4096 + b % 4096 >= 4096 ? Hf : 0) |
                        (sum >= 65536 ? Cf : 0));
  return sum % 65536;
}

// ADC HL and SBC HL: H from the low four bits of the low bytes; 5 and 3 kept.
int TReferenceZ80::AddWithCarry16(int a, int b) {
  // Carry must be taken from F before F is rebuilt. Unlike Add16, this sets S, Z and P/V from the
  // whole 16-bit result: 0x7FFF + 0 with carry gives 0x8000, S and P/V set.
  const int carry = Registers.F & Cf;
  const int sum = a + b + carry;
  const int result = sum % 65536;
  const int signedSum = Signed16(a) + Signed16(b) + carry;
  Registers.F = uint8_t((Registers.F & (Bit5 | Bit3)) | (result >= 32768 ? S : 0) | (result == 0 ? Z : 0) |
                        (a % 16 + b % 16 + carry >= 16 ? Hf : 0) |
                        (signedSum < -32768 || signedSum > 32767 ? PV : 0) | (sum >= 65536 ? Cf : 0));
  return result;
}

int TReferenceZ80::SubtractWithCarry16(int a, int b) {
  const int carry = Registers.F & Cf;
  // With a and b both 0 and carry set, the difference is -1: the result is 0xFFFF, with S, H, N
  // and C set and P/V clear.
  const int difference = a - b - carry;
  const int result = (difference + 65536) % 65536;
  const int signedDifference = Signed16(a) - Signed16(b) - carry;
  Registers.F = uint8_t((Registers.F & (Bit5 | Bit3)) | (result >= 32768 ? S : 0) | (result == 0 ? Z : 0) |
                        (a % 16 - b % 16 - carry < 0 ? Hf : 0) |
                        (signedDifference < -32768 || signedDifference > 32767 ? PV : 0) | N |
                        (difference < 0 ? Cf : 0));
  return result;
}

void TReferenceZ80::DecimalAdjust() {
  const int a = Registers.A;
  const bool c = Registers.F & Cf, n = Registers.F & N, h = Registers.F & Hf;
  const int lowDigit = a % 16;
  int correction = 0;
  // Each digit is corrected on its own: 6 for the low one, 0x60 for the high one. After an
  // addition leaving A = 0x9A with H and C clear, both apply, 0x9A + 0x66 = 0x100, so A becomes 0
  // with C set.
  if (h || lowDigit > 9) correction += 6;
  if (c || a > 0x99) correction += 0x60;
  // N tells whether the last operation was a subtraction, and the correction is then subtracted.
  // 0x10 - 0x01 leaves 0x0F with H set; taking 6 away gives the decimal 09.
  const int result = n ? (a - correction + 256) % 256 : (a + correction) % 256;
  const bool newH = n ? (h && lowDigit < 6) : lowDigit > 9;
  Registers.A = uint8_t(result);
  Registers.F = uint8_t(SignZeroParity(result) | (result & (Bit5 | Bit3)) | (newH ? Hf : 0) | (n ? N : 0) |
                        (c || a > 0x99 ? Cf : 0));
}

// --- Dispatch ---

void TReferenceZ80::Step() { Dispatch(Fetch()); }

// Gives the cost with the condition not met; ConditionHolds adds the rest when a branch is taken.
// The table arrives as an int and is cast back here.
uint32_t TReferenceZ80::DispatchCycles(int table, uint8_t op) const {
  const TTimingTable t = TTimingTable(table);
  return ManualTiming ? ZilogCycles(t, op, false) : ExpectedTableCycles(t, op);
}

void TReferenceZ80::ConditionHolds(TIndex index, uint8_t op) {
  // Adds the difference between taken and untaken cost, so it may be called once, and on the taken
  // path, after the base cost has been charged.
  if (!ManualTiming) return;
  const TTimingTable table = index == UseHL ? TTimingTable::Main : TTimingTable::Index;
  Registers.Cycles += ZilogCycles(table, op, true) - ZilogCycles(table, op, false);
}

void TReferenceZ80::Dispatch(uint8_t op) {
  // Takes an opcode already in hand. Step gets it from memory, while a mode 0 interrupt passes the
  // byte from the bus, for which PC does not move.
  Registers.Cycles += DispatchCycles(int(TTimingTable::Main), op);
  Refresh();
  Unprefixed(UseHL, op);
}

void TReferenceZ80::Prefixed(TIndex index) {
  const uint8_t op = Fetch();
  Registers.Cycles += DispatchCycles(int(TTimingTable::Index), op);
  Refresh();
  // The last prefix wins: DD FD 21 loads IY. Each prefix still costs its cycles and its step of R.
  if (op == 0xDD) Prefixed(UseIX);
  else if (op == 0xFD) Prefixed(UseIY);
  else Unprefixed(index, op);
}

void TReferenceZ80::EnableInterrupts(bool offer) {
  // With IFF1 already set nothing more happens here, and the next instruction waits for an
  // ordinary Step.
  if (Registers.IFF1 != 0) {
    Registers.IFF2 = 1;
    return;
  }
  Registers.IFF1 = Registers.IFF2 = 1;
  Registers.R = uint8_t((Registers.R + 1) % 256);  // all eight bits
  // The instruction after EI runs inside this call, before an interrupt can be taken, so one Step
  // of the caller covers both. In a handler ending in EI and RET, the RET therefore completes
  // first.
  Step();
  // The offer is made after a DD or FD prefix; for a plain EI the caller passes false.
  if (offer) AcceptInterrupt();
}

void TReferenceZ80::AcceptInterrupt() {
  TReferenceRegisters& r = Registers;
  // IntAccepted turns away a maskable interrupt but does not hold back an NMI.
  if (r.IntAccepted == 1 && r.NmiRequest == 0) return;
  if (r.NmiRequest == 0 && r.IFF1 == 0 && r.IFF2 == 0) return;
  r.IFF1 = r.IFF2 = 0;
  // HALT leaves PC on its own opcode. PC must step past it before being pushed, or the handler's
  // return would halt again.
  if (r.Halted == 1) {
    r.PC = uint16_t((r.PC + 1) % 65536);
    r.Halted = 0;
    Refresh();
  }
  // NMI is tested first and wins over a maskable interrupt. Clearing the request stops it from
  // being taken twice.
  if (r.NmiRequest != 0) {
    r.NmiRequest = 0;
    if (ManualTiming) r.Cycles += ZilogNmiCycles;
    Push(r.PC);
    r.PC = r.NmiVector;
    return;
  }
  r.IntAccepted = 1;
  const int mode = r.IntMode % 256;
  if (mode == 0) {
    if (ManualTiming) r.Cycles += ZilogMode0ExtraCycles;
    // PC still points at the interrupted instruction, so an RST or CALL supplied here pushes a
    // return address based on it. Any operand bytes are fetched from memory at PC.
    Dispatch(r.IntBusByte);
  } else if (mode == 3) {
    if (ManualTiming) r.Cycles += ZilogMode2Cycles;
    Push(r.PC);
    const int vector = r.I * 256 + r.IntBusByte;
    const int low = Read(vector);
    r.PC = uint16_t(low + 256 * Read((vector + 1) % 65536));
  } else {
    // Stored modes 1 and 2 both come here, that is the undocumented IM and IM 1.
    if (ManualTiming) r.Cycles += ZilogMode1Cycles;
    Push(r.PC);
    r.PC = 0x0038;
  }
}

// --- The unprefixed instructions; after DD or FD the same with HL, H, L and
// (HL) replaced by the index register, its halves and (X+d). ---

void TReferenceZ80::Unprefixed(TIndex index, uint8_t op) {
  TReferenceRegisters& r = Registers;
  // Splits the opcode into bit fields 2-3-3, with y split again into p and q. 0x2A gives x = 0, y
  // = 5, z = 2, p = 2, q = 1. The single opcodes tested first would otherwise fall into the
  // broader patterns below.
  const int x = op / 64, y = op / 8 % 8, z = op % 8, p = y / 2, q = y % 2;

  if (op == 0x00) return;                              // NOP
  if (op == 0x08) {                                    // EX AF,AF'
    // The old AF has to be saved before A and F are overwritten.
    const int af = r.A * 256 + r.F;
    r.A = uint8_t(r.AltAF / 256);
    r.F = uint8_t(r.AltAF % 256);
    r.AltAF = uint16_t(af);
    return;
  }
  if (op == 0x10) {                                    // DJNZ e
    // B is counted without touching the flags. Starting from 0 it wraps to 255, so the loop runs
    // 256 times.
    r.B = uint8_t((r.B + 255) % 256);
    if (r.B != 0) {
      ConditionHolds(index, op);
      // PC is at the displacement, and the jump counts from the byte after it. For an opcode at
      // 0x100 with displacement 0xFE: 0x101 + 1 - 2 = 0x100, a jump to itself.
      r.PC = uint16_t((r.PC + 1 + Signed8(Read(r.PC)) + 65536) % 65536);
    } else {
      // The displacement is skipped without being read, so an untaken jump leaves no entry for it
      // in the log.
      r.PC = uint16_t((r.PC + 1) % 65536);
    }
    return;
  }
  if (op == 0x18 || (x == 0 && z == 0 && y >= 4)) {    // JR e, JR cc,e
    // The four conditional forms have y from 4 to 7, which maps to conditions 0 to 3: NZ, Z, NC,
    // C. The unconditional 0x18 has y = 3 and must not reach Condition.
    if (op != 0x18 && Condition(y - 4)) ConditionHolds(index, op);
    if (op == 0x18 || Condition(y - 4)) r.PC = uint16_t((r.PC + 1 + Signed8(Read(r.PC)) + 65536) % 65536);
    else r.PC = uint16_t((r.PC + 1) % 65536);
    return;
  }
  if (x == 0 && z == 1) {                              // LD rr,nn; ADD HL,rr
    // With an index, pair 2 is the index register on both sides, so DD 29 adds IX to itself.
    if (q == 0) SetPair(index, p, FetchWord());
    else SetHL(index, Add16(HL(index), Pair(index, p)));
    return;
  }
  if (x == 0 && z == 2) {
    switch (op) {
      case 0x02: Write(BC(), r.A); return;             // LD (BC),A
      case 0x12: Write(DE(), r.A); return;             // LD (DE),A
      case 0x0A: r.A = Read(BC()); return;             // LD A,(BC)
      case 0x1A: r.A = Read(DE()); return;             // LD A,(DE)
      case 0x22: {                                     // LD (nn),HL
        // The address is fetched once and kept. For 0xFFFF the second byte goes to address 0, as
        // Write and Read wrap it.
        const int address = FetchWord();
        Write(address, HL(index) % 256);
        Write(address + 1, HL(index) / 256);
        return;
      }
      case 0x2A: {                                     // LD HL,(nn)
        const int address = FetchWord();
        const int low = Read(address);
        SetHL(index, low + 256 * Read(address + 1));
        return;
      }
      case 0x32: Write(FetchWord(), r.A); return;      // LD (nn),A
      default: r.A = Read(FetchWord()); return;        // LD A,(nn)
    }
  }
  if (x == 0 && z == 3) {                              // INC rr, DEC rr
    // No flags change, and SetPair wraps 0xFFFF + 1 to 0 and 0 - 1 to 0xFFFF.
    SetPair(index, p, Pair(index, p) + (q == 0 ? 1 : -1));
    return;
  }
  if (x == 0 && (z == 4 || z == 5)) {                  // INC r, DEC r
    if (y == 6) {
      // Read and write must share this address; asking for it twice would fetch a second
      // displacement.
      const int address = MemoryOperandAddress(index);
      const int v = Read(address);
      Write(address, z == 4 ? Increment(v) : Decrement(v));
    } else {
      SetRegister(index, y, z == 4 ? Increment(Register(index, y)) : Decrement(Register(index, y)));
    }
    return;
  }
  if (x == 0 && z == 6) {                              // LD r,n
    if (y == 6) {
      const int address = MemoryOperandAddress(index);  // d comes before n
      Write(address, Fetch());
    } else {
      SetRegister(index, y, Fetch());
    }
    return;
  }
  if (x == 0 && z == 7) {
    const int a = r.A, carry = r.F & Cf;
    // The rotates of A keep S, Z and P/V, unlike their CB forms, and clear H and N. RLCA of 0x81
    // gives 2 + 1 = 3 with C set from the old top bit.
    const int kept = r.F & (S | Z | Bit5 | Bit3 | PV);
    switch (y) {
      case 0: r.A = uint8_t(a * 2 % 256 + a / 128); r.F = uint8_t(kept | a / 128); return;       // RLCA
      case 1: r.A = uint8_t(a / 2 + a % 2 * 128); r.F = uint8_t(kept | a % 2); return;           // RRCA
      case 2: r.A = uint8_t(a * 2 % 256 + carry); r.F = uint8_t(kept | a / 128); return;         // RLA
      case 3: r.A = uint8_t(a / 2 + carry * 128); r.F = uint8_t(kept | a % 2); return;           // RRA
      case 4: DecimalAdjust(); return;                                                           // DAA
      case 5: r.A = uint8_t(255 - a); r.F = uint8_t(r.F | Hf | N); return;                       // CPL
      case 6: r.F = uint8_t(kept | Cf); return;                                                  // SCF
      // H receives the old carry, and C its opposite.
      default: r.F = uint8_t(kept | (carry ? Hf : Cf)); return;                                  // CCF
    }
  }
  if (op == 0x76) {                                    // HALT
    // PC goes back onto the HALT byte, so further Steps repeat it until AcceptInterrupt moves PC
    // on.
    r.PC = uint16_t((r.PC + 65535) % 65536);
    r.Halted = 1;
    // Takes back the Refresh that Dispatch made: adding 127 modulo 128 subtracts one from the low
    // seven bits.
    if (index == UseHL) r.R = uint8_t((r.R / 128) * 128 + (r.R % 128 + 127) % 128);
    return;
  }
  if (x == 1) {                                        // LD r,r'
    // Must come after the HALT test, since 0x76 also fits this pattern. When memory is one
    // operand, the other is the real H or L: DD 66 d loads H from (IX+d), whereas DD 65 copies IXL
    // to IXH.
    if (z == 6) SetRegister(UseHL, y, Read(MemoryOperandAddress(index)));  // H and L themselves
    else if (y == 6) {
      const int address = MemoryOperandAddress(index);
      Write(address, Register(UseHL, z));
    } else SetRegister(index, y, Register(index, z));
    return;
  }
  if (x == 2 || (x == 3 && z == 6)) {                  // ALU A with r, (HL) or n
    int operand;
    if (x == 3) operand = Fetch();
    else if (z == 6) operand = Read(MemoryOperandAddress(index));
    else operand = Register(index, z);
    // Read now, because Add8, Sub8 and Logic replace F.
    const int carry = r.F & Cf;
    switch (y) {
      case 0: Add8(operand, 0); break;
      case 1: Add8(operand, carry); break;
      case 2: Sub8(operand, 0, true); break;
      case 3: Sub8(operand, carry, true); break;
      case 4: Logic(r.A & operand, true); break;
      case 5: Logic(r.A ^ operand, false); break;
      case 6: Logic(r.A | operand, false); break;
      default: Sub8(operand, 0, false); break;
    }
    return;
  }
  // x == 3
  switch (op) {
    case 0xC9: r.PC = uint16_t(Pop()); return;                        // RET
    case 0xD9: {                                                      // EXX
      // Exchanges the real HL even after DD or FD; IX and IY have no alternate set.
      const int bc = BC(), de = DE(), hl = HL(UseHL);
      SetBC(r.AltBC), SetDE(r.AltDE), SetHL(UseHL, r.AltHL);
      r.AltBC = uint16_t(bc), r.AltDE = uint16_t(de), r.AltHL = uint16_t(hl);
      return;
    }
    // Despite the brackets in its name, this jumps to the register value itself and reads no
    // memory.
    case 0xE9: r.PC = uint16_t(HL(index)); return;                    // JP (HL)
    case 0xF9: r.SP = uint16_t(HL(index)); return;                    // LD SP,HL
    case 0xC3: r.PC = uint16_t(FetchWord()); return;                  // JP nn
    case 0xCB:
      if (index == UseHL) CBPrefixed();
      else IndexCBPrefixed(index);
      return;
    case 0xD3: {                                                      // OUT (n),A
      const int n = Fetch();
      // A supplies the high half of the port address: A = 0x12 and n = 0x34 select port 0x1234.
      Out(r.A * 256 + n, r.A);
      return;
    }
    case 0xDB: {                                                      // IN A,(n)
      const int n = Fetch();
      r.A = In(r.A * 256 + n);
      return;
    }
    case 0xE3: {                                                      // EX (SP),HL
      // SP stays where it is. Both reads are logged before both writes, low byte first each time.
      const int low = Read(r.SP);
      const int high = Read((r.SP + 1) % 65536);
      const int old = HL(index);
      SetHL(index, low + 256 * high);
      Write(r.SP, old % 256);
      Write((r.SP + 1) % 65536, old / 256);
      return;
    }
    case 0xEB: {                                                      // EX DE,HL
      const int de = DE();
      SetDE(HL(index));
      SetHL(index, de);
      return;
    }
    case 0xF3: r.IFF1 = r.IFF2 = 0; return;                           // DI
    case 0xFB: EnableInterrupts(index != UseHL); return;              // EI
    case 0xCD: {                                                      // CALL nn
      // The target is fetched before the push, so that PC then holds the address after the
      // operand, which is where RET must come back.
      const int target = FetchWord();
      Push(r.PC);
      r.PC = uint16_t(target);
      return;
    }
    case 0xDD: Prefixed(UseIX); return;
    case 0xFD: Prefixed(UseIY); return;
    case 0xED: EDPrefixed(index); return;
    default: break;
  }
  // What is left forms regular groups by z; the exact opcodes of these columns have returned
  // above.
  if (z == 0) {                                                       // RET cc
    if (Condition(y)) {
      ConditionHolds(index, op);
      r.PC = uint16_t(Pop());
    }
  } else if (z == 1) {                                                // POP
    const int value = Pop();
    if (p == 3) r.A = uint8_t(value / 256), r.F = uint8_t(value % 256);
    else SetPair(index, p, value);
  } else if (z == 2) {                                                // JP cc,nn
    // An untaken jump steps over its two address bytes without reading them, and the same holds
    // for CALL cc.
    if (Condition(y)) r.PC = uint16_t(FetchWord());
    else r.PC = uint16_t((r.PC + 2) % 65536);
  } else if (z == 4) {                                                // CALL cc,nn
    if (Condition(y)) {
      ConditionHolds(index, op);
      const int target = FetchWord();
      Push(r.PC);
      r.PC = uint16_t(target);
    } else {
      r.PC = uint16_t((r.PC + 2) % 65536);
    }
  } else if (z == 5) {                                                // PUSH
    Push(p == 3 ? r.A * 256 + r.F : Pair(index, p));
  } else {                                                            // RST
    Push(r.PC);
    // The target is y times 8: 0xFF has y = 7 and goes to 0x38.
    r.PC = uint16_t(y * 8);
  }
}

// --- CB and DD CB / FD CB ---

void TReferenceZ80::CBPrefixed() {
  const uint8_t op = Fetch();
  Registers.Cycles += DispatchCycles(int(TTimingTable::CB), op);
  Refresh();
  const int field = op % 8;
  const int address = HL(UseHL);
  const uint8_t v = field == 6 ? Read(address) : Register(UseHL, field);
  // ReferenceCB gets the old F because rotates through carry need it, and the F it returns
  // replaces the whole register.
  const TCBOutcome outcome = ReferenceCB(op, v, Registers.F);
  Registers.F = outcome.F;
  if (op / 64 == 1) return;  // BIT
  if (field == 6) Write(address, outcome.Result);
  else SetRegister(UseHL, field, outcome.Result);
}

void TReferenceZ80::IndexCBPrefixed(TIndex index) {
  // Here the displacement comes before the final opcode, the reverse of the other indexed
  // instructions, so MemoryOperandAddress does not fit.
  const int d = Signed8(Fetch());
  const uint8_t op = Fetch();
  Registers.Cycles += DispatchCycles(int(TTimingTable::IndexCB), op);
  Refresh();
  const int address = (HL(index) + d + 65536) % 65536;
  const TCBOutcome outcome = ReferenceCB(op, Read(address), Registers.F);
  Registers.F = outcome.F;
  if (op / 64 == 1) return;  // BIT, whatever the operand field
  Write(address, outcome.Result);
  // Every form but operand field 6 also leaves the stored result in a register: DD CB d 00 rotates
  // (IX+d) and copies the result to B.
  if (op % 8 != 6) SetRegister(UseHL, op % 8, outcome.Result);  // the main H and L
}

// --- ED, and DD ED / FD ED ---

void TReferenceZ80::EDPrefixed(TIndex index) {
  const uint8_t op = Fetch();
  Registers.Cycles += DispatchCycles(int(TTimingTable::ED), op);
  Refresh();
  // A repeated ED starts over, charged and counted again, with the index of an earlier DD or FD
  // still in force.
  if (op == 0xED) EDPrefixed(index);
  else ED(index, op);
}

void TReferenceZ80::ED(TIndex index, uint8_t op) {
  TReferenceRegisters& r = Registers;
  const bool indexed = index != UseHL;
  const int x = op / 64, y = op / 8 % 8, z = op % 8, p = y / 2, q = y % 2;
  // Picks out the block instructions, A0 to A3, A8 to AB, B0 to B3 and B8 to BB.
  if (x == 2 && y >= 4 && z <= 3) return Block(index, op);
  if (x != 1) return;  // no instruction

  switch (z) {
    case 0: {                                                   // IN r,(C); IN F,(C)
      const int v = In(BC());
      if (y == 6) {
        r.F = uint8_t((v & (Cf | Bit5 | Bit3)) | SignZeroParity(v));
      } else {
        SetRegister(index, y, v);
        r.F = uint8_t((r.F & (Cf | Bit5 | Bit3)) | SignZeroParity(v));
      }
      return;
    }
    case 1:                                                     // OUT (C),r; ED 71 writes nothing
      // BC in full goes on the port, with B as its high byte.
      if (y != 6) Out(BC(), Register(index, y));
      return;
    case 2:                                                     // SBC HL,rr; ADC HL,rr
      // The helpers set the flags and take the carry from F themselves; the result alone is stored
      // here.
      SetHL(index, q == 0 ? SubtractWithCarry16(HL(index), Pair(index, p)) : AddWithCarry16(HL(index), Pair(index, p)));
      return;
    case 3: {                                                   // LD (nn),rr; LD rr,(nn)
      const int address = FetchWord();
      if (q == 0) {
        Write(address, Pair(index, p) % 256);
        Write(address + 1, Pair(index, p) / 256);
      } else {
        const int low = Read(address);
        SetPair(index, p, low + 256 * Read(address + 1));
      }
      return;
    }
    case 4:                                                     // NEG; the other codes do nothing
      if (y == 0) {
        const int a = r.A;
        // The outer remainder maps 0 to 0, the one input that leaves C clear. 0x80 negates to
        // itself and sets P/V, as +128 does not fit.
        const int result = (256 - a) % 256;
        r.A = uint8_t(result);
        r.F = uint8_t(SignZero(result) | (result & (Bit5 | Bit3)) | (a % 16 != 0 ? Hf : 0) | (a == 0x80 ? PV : 0) | N |
                      (a != 0 ? Cf : 0));
      }
      return;
    case 5:                                                     // RETI; RETN and, after ED alone, its mirrors
      if (y == 1) {
        r.PC = uint16_t(Pop());
      } else if (y == 0 || !indexed) {
        // Restores the interrupt enable from IFF2. RETI above leaves both flip-flops alone.
        r.IFF1 = r.IFF2;
        r.PC = uint16_t(Pop());
      }
      return;
    case 6: {                                                   // IM 0, the undocumented IM, IM 1, IM 2
      // The stored number is the field, not the mode's name: IM 1 is kept as 2 and IM 2 as 3, and
      // AcceptInterrupt compares against these values.
      constexpr uint16_t codes[4] = {0, 1, 2, 3};
      r.IntMode = codes[y % 4];
      return;
    }
    default: break;
  }
  switch (y) {
    case 0:                                                     // LD I,A
      r.I = r.A;
      r.F = uint8_t((r.F & Cf) | (r.IFF2 ? PV : 0));
      return;
    case 1: r.R = r.A; return;                                  // LD R,A
    case 2:                                                     // LD A,I
    case 3:                                                     // LD A,R
      r.A = y == 2 ? r.I : r.R;
      // P/V reports IFF2, which lets a program find out whether interrupts were enabled.
      r.F = uint8_t((r.F & (Bit5 | Hf | Bit3 | N | Cf)) | SignZero(r.A) | (r.IFF2 ? PV : 0));
      return;
    case 4:                                                     // RRD
    case 5: {                                                   // RLD
      const int address = MemoryOperandAddress(index);
      const int v = Read(address);
      const int a = r.A;
      int written;
      // Three digits rotate through the low digit of A and the byte, while the high digit of A
      // stays. With A = 0x12 and memory 0x34, RRD gives A = 0x14 and memory 0x23; RLD gives A =
      // 0x13 and memory 0x42.
      if (y == 4) {
        r.A = uint8_t(a / 16 * 16 + v % 16);
        written = a % 16 * 16 + v / 16;
      } else {
        r.A = uint8_t(a / 16 * 16 + v / 16);
        written = v % 16 * 16 + a % 16;
      }
      r.F = uint8_t((r.F & Cf) | SignZeroParity(r.A));
      Write(address, written);
      return;
    }
    default: return;                                            // ED 77, ED 7F: nothing
  }
}

void TReferenceZ80::Block(TIndex index, uint8_t op) {
  TReferenceRegisters& r = Registers;
  const int y = op / 8 % 8, z = op % 8;
  // Even y moves the pointers up, odd y down; y of 6 or 7 repeats. A repeating form runs to its
  // end inside this one call, so its opcode is fetched and counted in R once.
  const int step = y % 2 == 0 ? 1 : -1;
  const bool repeat = y >= 6;
  const bool indexed = index != UseHL;
  int passes = 0;
  switch (z) {
    case 0:  // LDI, LDD, LDIR, LDDR; after DD ED / FD ED the source is the index register
      // The test comes after the pass, so BC = 0 wraps to 65535 on the first one and the copy runs
      // 65536 times. Each byte is written before the next is read, so overlapping ranges can
      // spread one value along.
      do {
        ++passes;
        const int v = Read(HL(index));
        Write(DE(), v);
        SetHL(index, HL(index) + step);
        SetDE(DE() + step);
        SetBC(BC() - 1);
        r.F = uint8_t((r.F & (S | Z | Bit5 | Bit3 | Cf)) | (BC() != 0 ? PV : 0));
      } while (repeat && BC() != 0);
      break;
    case 1:  // CPI, CPD, CPIR, CPDR: only the repeats set C
      do {
        ++passes;
        const int v = Read(HL(UseHL));
        SetHL(UseHL, HL(UseHL) + step);
        SetBC(BC() - 1);
        // The difference sets flags alone; A is unchanged. Z marks a match and P/V says that BC
        // has not run out.
        const int difference = r.A - v;
        const int carry = repeat ? (difference < 0 ? Cf : 0) : (r.F & Cf);
        r.F = uint8_t(SignZero((difference + 256) % 256) | (r.A % 16 < v % 16 ? Hf : 0) | N | (BC() != 0 ? PV : 0) |
                      carry);
      } while (repeat && BC() != 0 && (r.F & Z) == 0);
      // After a match HL has already moved on, so it points one step beyond the byte found.
      break;
    case 2:  // INI, IND, INIR, INDR: the port carries B before its decrement
      do {
        ++passes;
        // BC is read before B is counted, so with B = 2 INIR uses 2 and then 1 as the high port
        // byte. B = 0 gives 256 passes.
        const int v = In(BC());
        Write(HL(UseHL), v);
        SetHL(UseHL, HL(UseHL) + step);
        r.B = uint8_t((r.B + 255) % 256);
        r.F = uint8_t((r.F & ~(Z | N)) | N | (r.B == 0 ? Z : 0));
      } while (repeat && r.B != 0);
      break;
    default:
      if (!repeat) {  // OUTI, OUTD: B before the decrement on the port
        passes = 1;
        const int v = Read(HL(UseHL));
        Out(BC(), v);
        SetHL(UseHL, HL(UseHL) + step);
        r.B = uint8_t((r.B + 255) % 256);
        r.F = uint8_t((r.F & ~(Z | N)) | N | (r.B == 0 ? Z : 0));
      } else if (!indexed) {  // OTIR, OTDR: B counted down before each output
        do {
          ++passes;
          // Counting first shifts the high port byte: with B = 2 the outputs carry 1 and then 0.
          r.B = uint8_t((r.B + 255) % 256);
          const int v = Read(HL(UseHL));
          SetHL(UseHL, HL(UseHL) + step);
          Out(BC(), v);
        } while (r.B != 0);
        r.F = uint8_t((r.F & Cf) | Z | N);
      } else {  // the DD ED / FD ED repeats: output first, then count B down
        do {
          ++passes;
          const int v = Read(HL(UseHL));
          // Here the same B = 2 puts 2 and then 1 on the port, since the count follows the output.
          Out(BC(), v);
          SetHL(UseHL, HL(UseHL) + step);
          r.B = uint8_t((r.B + 255) % 256);
          if (step < 0) r.F = uint8_t((r.F & ~Z) | N);
        } while (r.B != 0);
        // The two directions end with different flags: upward keeps C and clears the rest before
        // setting Z and N, while downward just adds Z to what the passes left.
        if (step > 0) r.F = uint8_t((r.F & Cf) | Z | N);
        else r.F = uint8_t(r.F | Z);
      }
      break;
  }
  // EDPrefixed has charged the opcode already; this adds what depends on the number of passes, so
  // each branch above must count them.
  r.Cycles += ManualTiming ? ZilogBlockExtraCycles(op, uint32_t(passes)) : BlockExtraCycles(op, uint32_t(passes));
}
