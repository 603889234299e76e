// Physical keys, named by their X key codes, to the machine's virtual keys.
// (Letters by their labels go through the main window: window_keys_test.cpp.)
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "key_map.h"
#include "platform.h"

namespace {

struct TKeyCase {
  std::string Key;
  uint32_t ScanCode;
  uint8_t VirtualKey;
};

// The key code of every letter and digit, row by row, as the X server's evdev
// rules give them for a PC keyboard.
constexpr struct {
  const char* Keys;
  uint32_t FirstScanCode;
} KeyboardRows[] = {{"1234567890", 10}, {"QWERTYUIOP", 24}, {"ASDFGHJKL", 38}, {"ZXCVBNM", 52}};

// Every other key that drives the Spectrum, and keys that mean nothing to it.
const TKeyCase OtherKeyCases[] = {
    {"Backspace", 22, VirtualKey::Back},            {"Return", 36, VirtualKey::Return},
    {"left Ctrl", 37, VirtualKey::Control},         {"right Ctrl", 105, VirtualKey::Control},
    {"left Shift", 50, VirtualKey::Shift},          {"right Shift", 62, VirtualKey::Shift},
    {"Space", 65, VirtualKey::Space},               {"Up", 111, VirtualKey::Up},
    {"Left", 113, VirtualKey::Left},                {"Right", 114, VirtualKey::Right},
    {"Down", 116, VirtualKey::Down},                {"Insert", 118, VirtualKey::Insert},
    {"keypad 1 / End", 87, NoVirtualKey},           {"keypad 5", 84, NoVirtualKey},
    {"keypad 0 / Insert", 90, NoVirtualKey},        {"keypad Enter", 104, NoVirtualKey},
    {"keypad 8 / Up", 80, NoVirtualKey},            {"Num Lock", 77, NoVirtualKey},
    {"F12", 96, NoVirtualKey},                      {"F1", 67, NoVirtualKey},
    {"Escape", 9, NoVirtualKey},                    {"Tab", 23, NoVirtualKey},
    {"Pause", 127, NoVirtualKey},                   {"F5", 71, NoVirtualKey},
    {"left Alt", 64, NoVirtualKey},                 {"Caps Lock", 66, NoVirtualKey},
    {"Delete", 119, NoVirtualKey},                  {"Home", 110, NoVirtualKey},
    {"minus", 20, NoVirtualKey},                    {"no key (synthesized event)", 0, NoVirtualKey},
    {"beyond the X range", 300, NoVirtualKey},
};

std::vector<TKeyCase> AllKeyCases() {
  std::vector<TKeyCase> cases(std::begin(OtherKeyCases), std::end(OtherKeyCases));
  for (const auto& row : KeyboardRows) {
    for (uint32_t i = 0; row.Keys[i] != 0; ++i) {
      cases.push_back({std::string(1, row.Keys[i]), row.FirstScanCode + i, uint8_t(row.Keys[i])});
    }
  }
  return cases;
}

// By position, and for a press whose layout puts no Latin letter on the key
// (Russian: Qt gives the Cyrillic letter's code), which falls back to it so
// that every Spectrum key stays in reach.
TEST(KeyMap, PhysicalKeysGiveTheirVirtualKeysAlsoWhereTheLayoutHasNoLatinLetter) {
  constexpr int CyrillicEf = 0x0424;
  for (const TKeyCase& key : AllKeyCases()) {
    EXPECT_EQ(VirtualKeyForScanCode(key.ScanCode), key.VirtualKey) << key.Key;
    EXPECT_EQ(VirtualKeyForKeyPress(CyrillicEf, key.ScanCode), key.VirtualKey) << key.Key << " on a Russian layout";
  }
}

// No other position gives a letter or a digit.
TEST(KeyMap, OnlyTheirOwnKeysGiveLettersAndDigits) {
  std::set<uint32_t> letterAndDigitKeys;
  for (const auto& row : KeyboardRows) {
    for (uint32_t i = 0; row.Keys[i] != 0; ++i) letterAndDigitKeys.insert(row.FirstScanCode + i);
  }
  for (uint32_t scanCode = 0; scanCode < 256; ++scanCode) {
    const uint8_t key = VirtualKeyForScanCode(scanCode);
    if (letterAndDigitKeys.count(scanCode) == 0) {
      EXPECT_FALSE((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) << "key code " << scanCode;
    }
  }
}

}  // namespace
