// The host keys held down in the emulator's window, tracked by physical key so
// that a release counts whatever Shift did in between.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>

class THeldKeys {
 public:
  // Repeated presses of a held key and releases of a key not held change nothing.
  void Press(uint32_t scanCode);
  void Release(uint32_t scanCode);
  void ReleaseAll();
  bool IsDown(uint8_t virtualKey) const { return HeldPerVirtualKey[virtualKey] > 0; }

 private:
  std::bitset<256> HeldScanCodes;
  // Two physical keys (left and right Shift) can name one virtual key.
  std::array<uint8_t, 256> HeldPerVirtualKey{};
};
