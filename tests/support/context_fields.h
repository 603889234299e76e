// Every field of a processor context by name, in parts, so that a test
// compares whole states and a failure names each field that differs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "z80.h"

namespace ContextPart {
inline constexpr unsigned Registers = 1;       // A F B C D E H L IX IY PC SP, the alternate set, I, R
inline constexpr unsigned InterruptState = 2;  // IFF1 IFF2 IntMode Halted
inline constexpr unsigned Signals = 4;         // NmiRequest NmiVector IntBusByte IntAccepted
inline constexpr unsigned Cycles = 8;
inline constexpr unsigned Bus = 16;  // FrameLength, Memory, WriteFloor, DirectReadLimit, the five hooks, ManualTiming
inline constexpr unsigned All = Registers | InterruptState | Signals | Cycles | Bus;
}  // namespace ContextPart

struct TContextField {
  const char* Name;
  unsigned Part;
  uint64_t (*Value)(const TZ80Context&);
};

#define CONTEXT_FIELD(part, name) \
  TContextField { #name, ContextPart::part, [](const TZ80Context& c) { return uint64_t(c.name); } }
#define CONTEXT_POINTER(name) \
  TContextField { #name, ContextPart::Bus, [](const TZ80Context& c) { return uint64_t(reinterpret_cast<uintptr_t>(c.name)); } }

inline const TContextField ContextFields[] = {
    CONTEXT_FIELD(Registers, A),          CONTEXT_FIELD(Registers, F),          CONTEXT_FIELD(Registers, B),
    CONTEXT_FIELD(Registers, C),          CONTEXT_FIELD(Registers, D),          CONTEXT_FIELD(Registers, E),
    CONTEXT_FIELD(Registers, H),          CONTEXT_FIELD(Registers, L),          CONTEXT_FIELD(Registers, IX),
    CONTEXT_FIELD(Registers, IY),         CONTEXT_FIELD(Registers, PC),         CONTEXT_FIELD(Registers, SP),
    CONTEXT_FIELD(Registers, AltAF),      CONTEXT_FIELD(Registers, AltBC),      CONTEXT_FIELD(Registers, AltDE),
    CONTEXT_FIELD(Registers, AltHL),      CONTEXT_FIELD(Registers, I),          CONTEXT_FIELD(Registers, R),
    CONTEXT_FIELD(InterruptState, IFF1),  CONTEXT_FIELD(InterruptState, IFF2),  CONTEXT_FIELD(InterruptState, IntMode),
    CONTEXT_FIELD(InterruptState, Halted), CONTEXT_FIELD(Signals, NmiRequest),  CONTEXT_FIELD(Signals, NmiVector),
    CONTEXT_FIELD(Signals, IntBusByte),   CONTEXT_FIELD(Signals, IntAccepted),  CONTEXT_FIELD(Cycles, Cycles),
    CONTEXT_FIELD(Bus, FrameLength),      CONTEXT_FIELD(Bus, WriteFloor),       CONTEXT_FIELD(Bus, DirectReadLimit),
    CONTEXT_POINTER(Memory),              CONTEXT_POINTER(ReadHook),            CONTEXT_POINTER(WriteHook),
    CONTEXT_POINTER(PortOutHook),         CONTEXT_POINTER(PortInHook),          CONTEXT_POINTER(FrameHook),
    CONTEXT_FIELD(Bus, ManualTiming),
};

#undef CONTEXT_FIELD
#undef CONTEXT_POINTER

inline std::string HexValue(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
  return text;
}

// The context's fields of the given parts, as "A=12 F=C5 ...", in hex.
inline std::string ContextText(const TZ80Context& c, unsigned parts = ContextPart::All) {
  std::string text;
  for (const TContextField& field : ContextFields) {
    if (!(field.Part & parts)) continue;
    if (!text.empty()) text += ' ';
    text += std::string(field.Name) + "=" + HexValue(field.Value(c));
  }
  return text;
}

// Each field of the given parts that differs, as "PC 8003, expected 8002",
// one per line; empty when the two agree.
inline std::string ContextDifferences(const TZ80Context& actual, const TZ80Context& expected,
                                      unsigned parts = ContextPart::All) {
  std::string text;
  for (const TContextField& field : ContextFields) {
    if (!(field.Part & parts) || field.Value(actual) == field.Value(expected)) continue;
    text += std::string("\n  ") + field.Name + " " + HexValue(field.Value(actual)) + ", expected " +
            HexValue(field.Value(expected));
  }
  return text;
}

// For EXPECT_TRUE: fails naming every field of the parts that differs.
inline ::testing::AssertionResult SameContext(const TZ80Context& actual, const TZ80Context& expected,
                                              unsigned parts = ContextPart::All) {
  const std::string differences = ContextDifferences(actual, expected, parts);
  if (differences.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the contexts differ in" << differences;
}
