#include "key_map.h"

#include <Qt>
#include <array>
#include <cstddef>

#include "platform.h"

namespace {

struct TKeyPosition {
  uint8_t ScanCode;
  uint8_t VirtualKey;
};

// X key codes are the Linux input codes plus 8; the main keyboard's rows of a
// PC keyboard. The keypad (63, 77, 79-91, 104, 106), the function keys and all other
// keys are left out on purpose.
constexpr TKeyPosition KeyPositions[] = {
    {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'},
    {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'}, {19, '0'},
    {22, VirtualKey::Back},
    {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'},
    {29, 'Y'}, {30, 'U'}, {31, 'I'}, {32, 'O'}, {33, 'P'},
    {36, VirtualKey::Return},
    {37, VirtualKey::Control},  // left Ctrl
    {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'},
    {43, 'H'}, {44, 'J'}, {45, 'K'}, {46, 'L'},
    {50, VirtualKey::Shift},  // left Shift
    {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'},
    {57, 'N'}, {58, 'M'},
    {62, VirtualKey::Shift},  // right Shift
    {65, VirtualKey::Space},
    {105, VirtualKey::Control},  // right Ctrl
    {111, VirtualKey::Up},
    {113, VirtualKey::Left},
    {114, VirtualKey::Right},
    {116, VirtualKey::Down},
    {118, VirtualKey::Insert},
};

constexpr std::size_t ScanCodeCount = 256;

constexpr std::array<uint8_t, ScanCodeCount> BuildKeyTable() {
  std::array<uint8_t, ScanCodeCount> table{};
  for (const TKeyPosition& key : KeyPositions) table[key.ScanCode] = key.VirtualKey;
  return table;
}

constexpr std::array<uint8_t, ScanCodeCount> KeyTable = BuildKeyTable();

}  // namespace

uint8_t VirtualKeyForScanCode(uint32_t scanCode) {
  return scanCode < ScanCodeCount ? KeyTable[scanCode] : NoVirtualKey;
}

uint8_t VirtualKeyForKeyPress(int qtKey, uint32_t scanCode) {
  // A key of no position is no key of the keyboard's (a synthesized event).
  if (scanCode == 0) return NoVirtualKey;
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return uint8_t('A' + (qtKey - Qt::Key_A));
  return VirtualKeyForScanCode(scanCode);
}
