/*
 * Keeps the per-key record and the per-code counts in step, so releasing one of two held Shifts
 * leaves a count of 1, still down.
 */
#include "held_keys.h"

void THeldKeys::Press(uint32_t scanCode, uint8_t virtualKey) {
  if (virtualKey == NoVirtualKey || scanCode >= ScanCodeCount || PressedAs[scanCode] != NoVirtualKey) return;
  PressedAs[scanCode] = virtualKey;
  ++HeldPerVirtualKey[virtualKey];
}

void THeldKeys::Release(uint32_t scanCode) {
  if (scanCode >= ScanCodeCount || PressedAs[scanCode] == NoVirtualKey) return;
  // Must precede the clearing below, which loses the code to count down.
  --HeldPerVirtualKey[PressedAs[scanCode]];
  PressedAs[scanCode] = NoVirtualKey;
}

void THeldKeys::ReleaseAll() {
  PressedAs.fill(NoVirtualKey);
  HeldPerVirtualKey.fill(0);
}
