// A processor context over a plain 64 KiB array, with hooks that record every
// bus access, for tests that check exactly what an instruction does.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "bus_access.h"
#include "context_fields.h"
#include "engine.h"
#include "flags.h"
#include "mnemonics.h"

// The register named by an operand field (6, the memory operand, has none).
inline uint8_t TZ80Context::*const RegisterFields[8] = {&TZ80Context::B, &TZ80Context::C, &TZ80Context::D,
                                                 &TZ80Context::E, &TZ80Context::H, &TZ80Context::L,
                                                 nullptr,         &TZ80Context::A};

inline uint8_t AdvanceR(uint8_t r, int steps) { return uint8_t((r & 0x80) | ((r + steps) & 0x7F)); }

using TBytes = std::vector<uint8_t>;

inline TBytes Join(const TBytes& prefix, const TBytes& rest) {
  TBytes bytes = prefix;
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// Bytes as "DD ED B0", for naming test cases.
inline std::string Hex(const TBytes& bytes) {
  std::string text;
  for (uint8_t byte : bytes) {
    static const char digits[] = "0123456789ABCDEF";
    if (!text.empty()) text += ' ';
    text += digits[byte >> 4];
    text += digits[byte & 15];
  }
  return text;
}

// An opcode as a failure names it: "DD 7E LD A,(IX+d)".
inline std::string Instruction(TOpcodeGroup group, uint8_t op) {
  std::string text(Z80GroupPrefix(group));
  if (!text.empty()) text += ' ';
  text += Hex({op}) + ' ';
  text += Z80Mnemonic(group, op);
  return text;
}

// Instruction bytes as a failure names them: "DD ED 42 SBC IX,BC".
inline std::string Named(const TBytes& bytes) {
  TOpcodeGroup group = TOpcodeGroup::Main;
  std::size_t at = 0;
  while (at + 1 < bytes.size() && (bytes[at] == 0xDD || bytes[at] == 0xFD)) {
    group = bytes[at] == 0xDD ? TOpcodeGroup::DD : TOpcodeGroup::FD;
    ++at;
  }
  const bool indexed = group != TOpcodeGroup::Main;
  if (at + 1 < bytes.size() && bytes[at] == 0xCB) {
    group = !indexed ? TOpcodeGroup::CB : group == TOpcodeGroup::DD ? TOpcodeGroup::DDCB : TOpcodeGroup::FDCB;
    at += indexed ? 2 : 1;  // DD CB d op
  } else if (at + 1 < bytes.size() && bytes[at] == 0xED) {
    group = !indexed ? TOpcodeGroup::ED : group == TOpcodeGroup::DD ? TOpcodeGroup::DDED : TOpcodeGroup::FDED;
    ++at;
    while (at + 1 < bytes.size() && bytes[at] == 0xED) ++at;
  }
  if (at >= bytes.size()) return Hex(bytes);
  return Hex(bytes) + " " + std::string(Z80Mnemonic(group, bytes[at]));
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

  // Distinct values in the registers, so that a wrong one shows; HL holds hl.
  void LoadMarkers(uint16_t hl) {
    c.A = 0x9A;
    c.B = 0x12;
    c.C = 0x34;
    c.D = 0x56;
    c.E = 0x78;
    c.SetHL(hl);
    c.IX = 0xA1B2;
    c.IY = 0xC3D4;
    c.SP = 0xFFF0;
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
    const uint32_t before = c.Cycles >= c.FrameLength ? 0 : c.Cycles;  // the step starts a new frame
    Z80StepInstruction(1);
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
