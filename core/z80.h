// The Z80 processor core: ten independent processor contexts, each run one frame
// at a time, reaching memory, ports and the end of each frame only through hooks.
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
  uint8_t F, A;
  uint8_t C, B;
  uint8_t E, D;
  uint8_t L, H;
  uint16_t IX;
  uint16_t IY;
  uint16_t PC;
  uint16_t SP;
  uint16_t AltAF;
  uint16_t AltBC;
  uint16_t AltDE;
  uint16_t AltHL;
  uint8_t IFF1;
  uint8_t IFF2;
  uint8_t I;
  uint8_t R;
  uint16_t WriteFloor;       // writes below this address are dropped
  uint16_t DirectReadLimit;  // reads at or below it come from Memory; 0xFFFF: never
  uint32_t Cycles;           // T-states since the start of the current frame
  uint32_t FrameLength;      // T-states per frame
  const uint8_t* Memory;     // used only for direct reads
  TReadHook ReadHook;
  TWriteHook WriteHook;
  TPortOutHook PortOutHook;
  TPortInHook PortInHook;
  TFrameHook FrameHook;
  uint16_t NmiVector;
  uint16_t Halted;
  uint16_t IntMode;  // IntMode0, IntModeUndocumented, IntMode1 or IntMode2
  uint16_t NmiRequest;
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
