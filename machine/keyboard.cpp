#include "keyboard.h"

#include "machine.h"

namespace {

using namespace VirtualKey;

// The host key on each bit of each half-row, bit 0 first: Ctrl is CAPS SHIFT,
// Shift is SYMBOL SHIFT, and letters and digits are their own keys.
constexpr uint8_t HalfRowKeys[8][5] = {
    {Control, 'Z', 'X', 'C', 'V'},
    {'A', 'S', 'D', 'F', 'G'},
    {'Q', 'W', 'E', 'R', 'T'},
    {'1', '2', '3', '4', '5'},
    {'0', '9', '8', '7', '6'},
    {'P', 'O', 'I', 'U', 'Y'},
    {Return, 'L', 'K', 'J', 'H'},
    {Space, Shift, 'M', 'N', 'B'},
};

// Backspace is the Spectrum's DELETE: CAPS SHIFT and 0 together.
constexpr int CapsShiftRow = 0;
constexpr int ZeroRow = 4;

struct TJoystickKey {
  uint8_t HostKey;
  uint8_t Bit;
};

constexpr TJoystickKey JoystickKeys[] = {
    {Right, 0x01}, {Left, 0x02}, {Down, 0x04}, {Up, 0x08}, {Insert, 0x10},
};

}  // namespace

void ScanKeyboard() {
  TZ80Context& processor = SpectrumProcessor();
  // The interrupt offered right after this hook reads RST 38h off the bus and
  // may be accepted: only the machine clears IntAccepted.
  processor.IntBusByte = 0xFF;
  processor.IntAccepted = 0;

  TPlatform& platform = Platform();
  for (int row = 0; row < 8; ++row) {
    uint8_t value = 0xFF;
    for (int bit = 0; bit < 5; ++bit) {
      if (platform.IsKeyDown(HalfRowKeys[row][bit])) value &= uint8_t(~(1 << bit));
    }
    KeyRows[row] = value;
  }
  if (platform.IsKeyDown(Back)) {
    KeyRows[CapsShiftRow] &= 0xFE;
    KeyRows[ZeroRow] &= 0xFE;
  }

  JoystickState = 0;
  for (const TJoystickKey& key : JoystickKeys) {
    if (platform.IsKeyDown(key.HostKey)) JoystickState |= key.Bit;
  }
}
