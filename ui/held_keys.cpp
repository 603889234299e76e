#include "held_keys.h"

#include "key_map.h"

void THeldKeys::Press(uint32_t scanCode) {
  const uint8_t virtualKey = VirtualKeyForScanCode(scanCode);
  if (virtualKey == NoVirtualKey || HeldScanCodes.test(scanCode)) return;
  HeldScanCodes.set(scanCode);
  ++HeldPerVirtualKey[virtualKey];
}

void THeldKeys::Release(uint32_t scanCode) {
  const uint8_t virtualKey = VirtualKeyForScanCode(scanCode);
  if (virtualKey == NoVirtualKey || !HeldScanCodes.test(scanCode)) return;
  HeldScanCodes.reset(scanCode);
  --HeldPerVirtualKey[virtualKey];
}

void THeldKeys::ReleaseAll() {
  HeldScanCodes.reset();
  HeldPerVirtualKey.fill(0);
}
