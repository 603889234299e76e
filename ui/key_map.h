// Host keys to the virtual-key codes the machine knows them by. A letter key
// counts as the Latin letter the active keyboard layout puts on it, so that
// the key labelled Z is the Spectrum's Z on a German or a French keyboard too.
// Every other key (digits, Space, Return, Backspace, Shift, Ctrl, the arrows,
// Insert) counts by its position, and so does a letter key whose layout gives
// it no Latin letter (Russian, Greek), which keeps every Spectrum key in reach.
#pragma once

#include <cstdint>

// No key of the Spectrum's: the keypad, the function keys, ...
inline constexpr uint8_t NoVirtualKey = 0;

// The key at a position, named by its X key code (the native scan code Qt
// reports on X11 and Wayland), the same whatever the layout, Shift, Caps Lock
// or Num Lock are doing.
uint8_t VirtualKeyForScanCode(uint32_t scanCode);

// The key of a press: qtKey is the label the layout gives it (Qt::Key_A to
// Qt::Key_Z for a letter, in either case), scanCode its position.
uint8_t VirtualKeyForKeyPress(int qtKey, uint32_t scanCode);
