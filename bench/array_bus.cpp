/*
 * Sets up a processor context over one flat 64 KiB array, with hooks that answer as TArrayBus
 * does. PrepareArrayContext must come before RunArrayFrame, which takes its frame length and
 * registers from that context.
 */
#include "array_bus.h"

#include "z80_frame.h"

std::array<uint8_t, 65536> ArrayMemory;

namespace {

uint8_t ArrayRead(uint16_t address) { return ArrayMemory[address]; }
void ArrayWrite(uint8_t value, uint16_t address) { ArrayMemory[address] = value; }
uint8_t ArrayPortIn(uint16_t) { return 0xFF; }
void ArrayPortOut(uint8_t, uint16_t) {}
void ArrayFrameEnd() {}

}  // namespace

TZ80Context& PrepareArrayContext(uint32_t frameLength) {
  TZ80Context& c = Z80Contexts[0];
  // Starting from a blank context drops the registers and halt state of an earlier run;
  // ArrayMemory is left alone, so a program loaded beforehand stays.
  c = TZ80Context{};
  c.Memory = ArrayMemory.data();
  c.DirectReadLimit = 0xFFFF;
  c.FrameLength = frameLength;
  c.ReadHook = ArrayRead;
  c.WriteHook = ArrayWrite;
  c.PortInHook = ArrayPortIn;
  c.PortOutHook = ArrayPortOut;
  c.FrameHook = ArrayFrameEnd;
  return c;
}

void RunArrayFrame() { Z80RunFrameOn<TArrayBus>(1); }
