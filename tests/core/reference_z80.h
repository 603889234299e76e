// A second Z80 for checking the core against: every unprefixed, ED, DD, FD,
// DD ED and FD ED instruction written out plainly from the Zilog manual's
// description, with this machine's documented departures (flag bits 5 and 3,
// H of 16-bit ADC/SBC, the block instructions run whole, R counting, EI, the
// interrupt-mode codes, the undocumented opcodes), apart from the core's
// handlers and tables. CB operations come from the CB reference, T-states from
// the Zilog figures and the list of departures. Slow and obvious on purpose.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "bus_access.h"

struct TReferenceRegisters {
  uint8_t A = 0, F = 0, B = 0, C = 0, D = 0, E = 0, H = 0, L = 0;
  uint16_t IX = 0, IY = 0, SP = 0, PC = 0;
  uint16_t AltAF = 0, AltBC = 0, AltDE = 0, AltHL = 0;
  uint8_t I = 0, R = 0, IFF1 = 0, IFF2 = 0;
  uint16_t IntMode = 0, Halted = 0, NmiRequest = 0, NmiVector = 0;
  uint8_t IntBusByte = 0, IntAccepted = 0;
  uint32_t Cycles = 0;
};

class TReferenceZ80 {
 public:
  // The processor works on the memory given; every access is appended to
  // accesses. Port reads return portIn(port).
  TReferenceZ80(std::array<uint8_t, 65536>& memory, std::vector<TBusAccess>& accesses, uint8_t (*portIn)(uint16_t))
      : Memory(memory), Accesses(accesses), PortIn(portIn) {}

  TReferenceRegisters Registers;
  uint16_t WriteFloor = 0;  // writes below it do not happen and are not seen on the bus
  // The Zilog manual's T-states, each instruction charged for the way it went,
  // in place of this machine's own.
  bool ManualTiming = false;

  // One instruction at PC, as the frame loop runs it.
  void Step();
  // The interrupt offer at the end of a frame.
  void AcceptInterrupt();

 private:
  enum TIndex { UseHL, UseIX, UseIY };

  uint8_t Read(int address);
  void Write(int address, int value);
  uint8_t In(int port);
  void Out(int port, int value);
  uint8_t Fetch();
  int FetchWord();
  void Push(int value);
  int Pop();
  void Refresh();
  // The T-states charged when the opcode is dispatched from the table; where
  // the manual gives two figures, the one for a condition that fails.
  uint32_t DispatchCycles(int table, uint8_t op) const;
  // A conditional jump, call or return whose condition holds.
  void ConditionHolds(TIndex index, uint8_t op);

  int BC() const;
  int DE() const;
  int HL(TIndex index) const;
  void SetBC(int value);
  void SetDE(int value);
  void SetHL(TIndex index, int value);
  int Pair(TIndex index, int code) const;
  void SetPair(TIndex index, int code, int value);
  uint8_t Register(TIndex index, int code) const;
  void SetRegister(TIndex index, int code, int value);
  int MemoryOperandAddress(TIndex index);
  bool Condition(int code) const;

  void Dispatch(uint8_t op);  // the unprefixed dispatch step: cycles, R, execution
  void Unprefixed(TIndex index, uint8_t op);
  void Prefixed(TIndex index);  // DD or FD seen: the next byte
  void CBPrefixed();
  void IndexCBPrefixed(TIndex index);
  void EDPrefixed(TIndex index);
  void ED(TIndex index, uint8_t op);
  void Block(TIndex index, uint8_t op);
  void EnableInterrupts(bool offer);

  // Flag rules, each computed from plain arithmetic on the operands.
  void Add8(int b, int carry);
  void Sub8(int b, int carry, bool store);
  void Logic(int result, bool halfCarry);
  int Increment(int v);
  int Decrement(int v);
  int Add16(int a, int b);
  int AddWithCarry16(int a, int b);
  int SubtractWithCarry16(int a, int b);
  void DecimalAdjust();

  std::array<uint8_t, 65536>& Memory;
  std::vector<TBusAccess>& Accesses;
  uint8_t (*PortIn)(uint16_t);
};
