// The Spectrum's processor over the machine's own bus: memory through
// SpectrumRead and SpectrumWrite called directly, so that the compiler inlines
// them into every instruction, and the ports through the context's hooks,
// which the runner and the devices extend. It gives exactly what the general
// core gives with those two hooks installed, DirectReadLimit 0xFFFF (no
// direct reads) and WriteFloor 0 (every write reaches SpectrumWrite).
#pragma once

#include "machine.h"
#include "z80.h"

struct TSpectrumBus {
  static uint8_t Read(TZ80Context&, uint16_t address) { return SpectrumRead(address); }
  static void Write(TZ80Context&, uint16_t address, uint8_t value) { SpectrumWrite(value, address); }
  static uint8_t In(TZ80Context& c, uint16_t port) { return c.PortInHook(port); }
  static void Out(TZ80Context& c, uint16_t port, uint8_t value) { c.PortOutHook(value, port); }
};

// Whether context c is set up as TSpectrumBus assumes.
inline bool RunsOnSpectrumBus(const TZ80Context& c) {
  return c.ReadHook == SpectrumRead && c.WriteHook == SpectrumWrite && c.DirectReadLimit == 0xFFFF &&
         c.WriteFloor == 0;
}

// One frame of context n on the machine's bus (spectrum_bus.cpp).
void RunFrameOnSpectrumBus(uint16_t n);
