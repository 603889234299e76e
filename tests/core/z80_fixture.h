// A processor context over a plain 64 KiB array, with hooks that record every
// bus access, for tests that check exactly what an instruction does.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <vector>

#include "engine.h"
#include "flags.h"

struct TBusAccess {
  enum TKind { Read, Write, In, Out } Kind;
  uint16_t Address;  // memory address or 16-bit port
  uint8_t Value;
  bool operator==(const TBusAccess&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TBusAccess& access) {
  static const char* names[] = {"Read", "Write", "In", "Out"};
  return out << names[access.Kind] << "(0x" << std::hex << access.Address << ", 0x" << int(access.Value) << std::dec
             << ")";
}

class Z80Fixture : public ::testing::Test {
 protected:
  static inline std::array<uint8_t, 65536> Memory{};
  static inline std::vector<TBusAccess> Accesses;
  static inline uint8_t PortValue = 0xFF;  // what every port read returns
  static inline int FrameHookCalls = 0;
  static inline bool Recording = true;

  TZ80Context& c = Z80Contexts[0];

  void SetUp() override {
    Memory.fill(0);
    Accesses.clear();
    PortValue = 0xFF;
    FrameHookCalls = 0;
    Recording = true;
    for (TZ80Context& context : Z80Contexts) context = TZ80Context{};
    c.Memory = Memory.data();
    c.DirectReadLimit = 0xFFFF;
    c.FrameLength = 69888;
    c.ReadHook = [](uint16_t address) {
      Record({TBusAccess::Read, address, Memory[address]});
      return Memory[address];
    };
    c.WriteHook = [](uint8_t value, uint16_t address) {
      Record({TBusAccess::Write, address, value});
      Memory[address] = value;
    };
    c.PortInHook = [](uint16_t port) {
      Record({TBusAccess::In, port, PortValue});
      return PortValue;
    };
    c.PortOutHook = [](uint8_t value, uint16_t port) { Record({TBusAccess::Out, port, value}); };
    c.FrameHook = [] { ++FrameHookCalls; };
  }

  static void Record(TBusAccess access) {
    if (Recording) Accesses.push_back(access);
  }

  static void Load(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) Memory[address++] = byte;
  }

  // Places the bytes at PC and runs one instruction; returns its T-states.
  uint32_t Run(std::initializer_list<uint8_t> bytes) {
    Load(c.PC, bytes);
    return Step();
  }

  // Runs the instruction at PC; returns its T-states. The recorded accesses are
  // those of this instruction only.
  uint32_t Step() {
    Accesses.clear();
    const uint32_t before = c.Cycles;
    Z80ResetFrameAllowance(c);
    Z80Step(c);
    return c.Cycles - before;
  }

  // The recorded accesses of one kind, for checking reads or writes alone.
  static std::vector<TBusAccess> AccessesOf(TBusAccess::TKind kind) {
    std::vector<TBusAccess> found;
    for (const TBusAccess& access : Accesses)
      if (access.Kind == kind) found.push_back(access);
    return found;
  }
};
