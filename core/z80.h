// The Z80 processor core: ten independent processor contexts, each run one frame
// at a time, reaching memory, ports and the end of each frame only through hooks.
//
// Using it
//
// 1. Fill a context. Z80Contexts[n - 1] is context n. Clear it to zero
//    (TZ80Context{}), then set what the machine needs: SP, PC, the interrupt
//    state (IFF1, IFF2, IntMode, I), FrameLength (T-states per frame) and
//    Memory. The core never initialises a context itself.
// 2. Install the hooks: ReadHook and WriteHook for memory, PortInHook and
//    PortOutHook for the ports (they receive the whole 16-bit port address),
//    FrameHook for the end of each frame. DirectReadLimit lets reads at or
//    below an address come straight from Memory without a hook call (0xFFFF:
//    never), and writes below WriteFloor are dropped without one (0: none).
// 3. Run a frame: Z80RunFrame(n) sets Cycles to 0, runs instructions until
//    Cycles reaches FrameLength (at least one), then calls FrameHook and offers
//    the interrupts. The T-states by which the last instruction passes
//    FrameLength are dropped. A machine whose memory is known at compile time
//    runs the same frames faster with Z80RunFrameOn<Bus>(n) (z80_frame.h).
//    Tests and tools step one instruction at a time with Z80StepInstruction.
// 4. Offer an interrupt: a maskable one is offered at the end of every frame,
//    after FrameHook, which puts the device's byte in IntBusByte and clears
//    IntAccepted (the core sets it on acceptance and never clears it); set
//    NmiRequest for a non-maskable one. Between frames, and from inside the
//    hooks, the machine may read and change any field of the context.
//
// What the core guarantees: every opcode byte of every group is an
// instruction, so nothing fails; nothing is allocated; a frame's host work is
// bounded whatever the memory holds (a frame also ends after a fixed number of
// 0 T-state steps, so loops of prefixed 0 T-state instructions and an address
// space of prefix bytes end their frame), and the host stack does not grow
// with prefix chains. Contexts are run one at a time from one thread.
//
// Where this core departs from the Zilog Z80 CPU User Manual, on purpose:
//
// - Timing (cycles.h): by default the machine's own figures, one per
//   instruction whatever its condition (JR e 7, CALL nn 10, RET 4, DJNZ 8,
//   JR cc 7, CALL cc 10, RET cc 5), 0 for prefix bytes, for DD/FD copies of
//   plain instructions, for ED codes without an instruction and for the
//   register-copy forms of DD CB, RETN/RETI 8, nothing for accepting an
//   interrupt. The machine's frames are paced by these figures; ManualTiming
//   selects the manual's instead (ManualTimingChanges, TTimingExtra).
// - Flag bits 5 and 3 (alu.h, bit_ops.h, ed_ops.h, unprefixed_ops.h): 0 after
//   8-bit arithmetic, logic, compare, SLL, RRD/RLD and the compares of the
//   block instructions; kept by INC, DEC, ADD HL, the rotates and shifts, BIT,
//   CPL, SCF, CCF and IN r,(C); taken from the result only by DAA (and from
//   the value by POP AF, EX AF,AF' and IN F,(C)). They are never copied from
//   an operand or an address, so results do not depend on undocumented bus
//   internals.
// - H of 16-bit ADC and SBC (ed_ops.h AddWithCarry16, SubtractWithCarry16):
//   from the low four bits of the low bytes, not from bit 11/12.
// - BIT (bit_ops.h TestBit): S only for a set bit 7, P/V always 0, where the
//   manual leaves them undefined.
// - CPIR and CPDR (ed_ops.h BlockCompare) replace C with the borrow of their
//   last comparison; CPI and CPD keep it, as the manual has all four do.
// - The block instructions (ed_ops.h): the repeating forms run every pass
//   inside one instruction, so no interrupt and no frame end falls between
//   passes and PC never moves back; OUTI/OUTD put B on the port before its
//   decrement and OTIR/OTDR after it (the DD ED / FD ED repeats before).
// - R (engine.h IncrementR, handler_tables.h ExecuteIndexBit): counts once per
//   opcode or prefix byte, so DD CB d op adds 3 (the processor 2); HALT keeps
//   R while it repeats; EI counts it as a whole byte.
// - EI (unprefixed_ops.h EnableInterrupts): with interrupts disabled it runs
//   the next instruction at once, inside itself; the DD/FD form then offers
//   the interrupts at once.
// - The interrupt rule (engine.h Z80AcceptInterrupt, z80_frame.h EndFrame):
//   interrupts are offered once per frame, after FrameHook, not after every
//   instruction; a maskable one waits after acceptance until the machine
//   clears IntAccepted; accepting any interrupt clears IFF1 and IFF2 (an NMI
//   keeps no copy in IFF2); IntMode 1 (ED 4E, ED 6E) is served as IM 1.
// - Conditional jumps and calls that fail (unprefixed_ops.h) skip their
//   operand without reading it.
// - The flags of LD I,A, LD A,I and LD A,R (ed_ops.h): LD I,A changes F (P/V
//   from IFF2, C kept, the rest 0); LD A,I and LD A,R keep H and N.
#pragma once

#include <cstdint>
#include <type_traits>

using TReadHook = uint8_t (*)(uint16_t address);
using TWriteHook = void (*)(uint8_t value, uint16_t address);
using TPortOutHook = void (*)(uint8_t value, uint16_t port);
using TPortInHook = uint8_t (*)(uint16_t port);
using TFrameHook = void (*)();

// Interrupt mode codes held in IntMode.
inline constexpr uint16_t IntMode0 = 0;
inline constexpr uint16_t IntModeUndocumented = 1;  // ED 4E / ED 6E, served like IM 1
inline constexpr uint16_t IntMode1 = 2;
inline constexpr uint16_t IntMode2 = 3;

// One processor. The 8-bit registers are stored low register first (F/A, C/B,
// E/D, L/H), and each pair is also reachable as one 16-bit value through the
// accessors below, which assemble it from the two bytes (no type punning).
// They read the two bytes separately (written as * 256 +, which the compiler
// does not merge into one 16-bit load): a pair is often read right after its
// halves were written one by one, and a wide load of two narrow stores cannot
// be forwarded from the store buffer, which stalls it.
struct TZ80Context {
  uint8_t F, A;  // flags (S Z 5 H 3 P/V N C, bit 7 first) and accumulator
  uint8_t C, B;  // pair BC, low byte first
  uint8_t E, D;  // pair DE
  uint8_t L, H;  // pair HL
  uint16_t IX;   // index register IX (its halves IXH, IXL after DD)
  uint16_t IY;   // index register IY (IYH, IYL after FD)
  uint16_t PC;   // program counter
  uint16_t SP;   // stack pointer
  uint16_t AltAF;  // AF': F' in the low byte, A' in the high byte
  uint16_t AltBC;  // BC': C' low, B' high
  uint16_t AltDE;  // DE'
  uint16_t AltHL;  // HL'
  uint8_t IFF1;  // interrupt enable flip-flop 1, 0 or 1: maskable interrupts accepted
  uint8_t IFF2;  // flip-flop 2, 0 or 1, what RETN restores; the core sets both together
  uint8_t I;     // interrupt vector register (the high byte of the IM 2 vector address)
  uint8_t R;     // refresh register: the low seven bits count, bit 7 is kept
  uint16_t WriteFloor;       // writes below this address are dropped
  uint16_t DirectReadLimit;  // reads at or below it come from Memory; 0xFFFF: never
  uint32_t Cycles;           // T-states since the start of the current frame
  uint32_t FrameLength;      // T-states per frame
  const uint8_t* Memory;     // used only for direct reads
  TReadHook ReadHook;        // memory reads not served from Memory
  TWriteHook WriteHook;      // memory writes at or above WriteFloor
  TPortOutHook PortOutHook;  // every OUT, with the 16-bit port address
  TPortInHook PortInHook;    // every IN, with the 16-bit port address
  TFrameHook FrameHook;      // the end of every frame, before the interrupt offer
  uint16_t NmiVector;   // where an accepted non-maskable interrupt continues
  uint16_t Halted;      // 1 while HALT repeats, until an interrupt is accepted
  uint16_t IntMode;     // IntMode0, IntModeUndocumented, IntMode1 or IntMode2; low byte examined
  uint16_t NmiRequest;  // non-zero while a non-maskable interrupt is pending
  uint8_t IntBusByte;   // what the interrupting device puts on the data bus
  uint8_t IntAccepted;  // set by the core on a maskable interrupt, cleared by the machine
  // 0 (a cleared context): the machine's own T-state figures. Non-zero: the
  // Zilog Z80 CPU User Manual's, with the T-states of a condition that holds
  // and of accepting an interrupt (cycles.h). Looked at once per frame.
  uint8_t ManualTiming;

  uint16_t AF() const { return uint16_t(A * 256 + F); }
  uint16_t BC() const { return uint16_t(B * 256 + C); }
  uint16_t DE() const { return uint16_t(D * 256 + E); }
  uint16_t HL() const { return uint16_t(H * 256 + L); }
  void SetAF(uint16_t value) { F = uint8_t(value); A = uint8_t(value >> 8); }
  void SetBC(uint16_t value) { C = uint8_t(value); B = uint8_t(value >> 8); }
  void SetDE(uint16_t value) { E = uint8_t(value); D = uint8_t(value >> 8); }
  void SetHL(uint16_t value) { L = uint8_t(value); H = uint8_t(value >> 8); }
};

static_assert(std::is_trivially_copyable_v<TZ80Context> && std::is_standard_layout_v<TZ80Context>,
              "a context is plain data that the machine clears and copies");

inline constexpr int Z80ContextCount = 10;

// Context n (1 to 10) is Z80Contexts[n - 1].
extern TZ80Context Z80Contexts[Z80ContextCount];

// Runs context n (1 to 10) for one frame: Cycles starts at 0, instructions run
// until Cycles reaches FrameLength (at least one, whatever FrameLength), then
// the frame hook runs and a pending interrupt is accepted. What a machine calls.
void Z80RunFrame(uint16_t n);

// Runs exactly one instruction of context n (1 to 10), with all its prefix
// bytes, charging its T-states, for tests and tools that watch a program step
// by step. When Cycles has reached FrameLength before the step, the step starts
// a new frame from Cycles 0 first; when it has reached FrameLength after the
// instruction, the step ends the frame exactly as Z80RunFrame does (frame hook,
// then interrupt acceptance) and returns true. A sequence of steps thus runs
// the same frames as Z80RunFrame, with one difference: Z80RunFrame also ends a
// frame once it has made its bounded number of steps (which only loops of
// 0 T-state instructions reach), while a step only bounds the prefix chain
// within its own instruction, so stepped 0 T-state loops never end the frame.
bool Z80StepInstruction(uint16_t n);
