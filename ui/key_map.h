// Host keys by their position on the keyboard: the X key code of a key (the
// native scan code Qt reports on X11 and Wayland) names the physical key, the
// same whatever Shift, Caps Lock or Num Lock are doing.
#pragma once

#include <cstdint>

// The virtual-key code the machine knows the key by, or NoVirtualKey for a key
// that means nothing to the Spectrum (the keypad, the function keys, ...).
inline constexpr uint8_t NoVirtualKey = 0;
uint8_t VirtualKeyForScanCode(uint32_t scanCode);
