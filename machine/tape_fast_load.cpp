#include "tape_fast_load.h"

#include <algorithm>

#include "flags.h"
#include "machine.h"

namespace {

constexpr uint8_t RomLoaderStart[4] = {0x14, 0x08, 0x15, 0xF3};  // INC D, EX AF,AF', DEC D, DI
constexpr uint8_t FirmwareLoaderStart[4] = {0xF3, 0x14, 0x08, 0x15};  // DI first

uint8_t XorFlags(uint8_t result) {
  return uint8_t((result & FlagS) | (result == 0 ? FlagZ : 0) | (EvenParity(result) ? FlagPV : 0));
}

// CP 1, with which the routine ends: carry set when the checksum is right.
uint8_t CompareWithOneFlags(uint8_t value) {
  const uint8_t result = uint8_t(value - 1);
  return uint8_t((result & FlagS) | (result == 0 ? FlagZ : 0) | ((value & 0x0F) == 0 ? FlagH : 0) |
                 (value == 0x80 ? FlagPV : 0) | FlagN | (value == 0 ? FlagC : 0));
}

// An edge that never comes: the count in B runs out (INC B to 0) with A 0.
constexpr uint8_t TimeoutFlags = FlagZ | FlagH;

}  // namespace

bool RomHasFirmwareLoader(const uint8_t* memory) {
  const uint8_t* entry = memory + FirmwareLoaderEntry;
  return std::equal(entry, entry + 4, RomLoaderStart) || std::equal(entry, entry + 4, FirmwareLoaderStart);
}

void LoadLikeFirmware(TZ80Context& c, const std::vector<uint8_t>& block) {
  const uint8_t wantedFlag = c.A;
  const bool load = c.F & FlagC;
  uint16_t length = c.DE();
  uint16_t address = c.IX;
  uint8_t parity = 0;  // H: the XOR of every byte read
  uint8_t last = 0;    // L: the last byte read
  std::size_t next = 0;
  const auto leave = [&](uint8_t a, uint8_t f) {
    c.A = a;
    c.F = f;
    c.SetDE(length);
    c.IX = address;
    c.H = parity;
    c.L = last;
    // The routine's way out enables the interrupts on every path.
    c.IFF1 = c.IFF2 = 1;
  };
  const auto read = [&] {
    last = block[next++];
    parity ^= last;
  };
  const auto timeout = [&] {
    last = 0x01;  // the marker bit the byte's bits shift in behind
    leave(0, TimeoutFlags);
  };

  read();  // the flag byte
  // The routine looks at the flag byte only when it has a byte to load.
  if (length != 0) {
    if (last != wantedFlag) return leave(uint8_t(wantedFlag ^ last), XorFlags(uint8_t(wantedFlag ^ last)));
    for (; length != 0; ++address, --length) {
      if (next == block.size()) return timeout();
      read();
      if (load) {
        if (address >= c.WriteFloor) c.WriteHook(last, address);
      } else if (SpectrumRead(address) != last) {
        const uint8_t difference = uint8_t(SpectrumRead(address) ^ last);
        return leave(difference, XorFlags(difference));
      }
    }
    if (next == block.size()) return timeout();
    read();  // the checksum
  }
  leave(parity, CompareWithOneFlags(parity));
}
