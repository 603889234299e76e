// The host keys held down in the emulator's window, tracked by physical key:
// each holds the virtual key it was pressed as until its release, whatever
// Shift or a change of keyboard layout did in between.
#pragma once

#include <array>
#include <cstdint>

#include "key_map.h"

class THeldKeys {
 public:
  // A press of a key already held and a release of a key not held change
  // nothing; NoVirtualKey and scan codes beyond the X range hold nothing.
  void Press(uint32_t scanCode, uint8_t virtualKey);
  void Release(uint32_t scanCode);
  void ReleaseAll();
  bool IsDown(uint8_t virtualKey) const { return HeldPerVirtualKey[virtualKey] > 0; }

 private:
  static constexpr uint32_t ScanCodeCount = 256;
  // The virtual key each physical key is held as, NoVirtualKey when it is up.
  std::array<uint8_t, ScanCodeCount> PressedAs{};
  // Two physical keys (left and right Shift) can hold one virtual key.
  std::array<uint8_t, 256> HeldPerVirtualKey{};
};
