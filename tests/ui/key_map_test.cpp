// Physical keys, named by their X key codes, to the machine's virtual keys.
// (Letters by their labels go through the main window: window_keys_test.cpp.)
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "key_map.h"
#include "platform.h"

namespace {

struct TKeyCase {
  const char* Key;
  uint32_t ScanCode;
  uint8_t VirtualKey;
};

// X key codes of a PC keyboard as the X server's evdev rules give them.
constexpr TKeyCase KeyCases[] = {
    {"1", 10, '1'},         {"5", 14, '5'},         {"9", 18, '9'},
    {"0", 19, '0'},         {"Q", 24, 'Q'},         {"P", 33, 'P'},
    {"A", 38, 'A'},         {"L", 46, 'L'},         {"Z", 52, 'Z'},
    {"M", 58, 'M'},         {"H", 43, 'H'},         {"B", 56, 'B'},
    {"Backspace", 22, VirtualKey::Back},            {"Return", 36, VirtualKey::Return},
    {"left Ctrl", 37, VirtualKey::Control},         {"right Ctrl", 105, VirtualKey::Control},
    {"left Shift", 50, VirtualKey::Shift},          {"right Shift", 62, VirtualKey::Shift},
    {"Space", 65, VirtualKey::Space},               {"Up", 111, VirtualKey::Up},
    {"Left", 113, VirtualKey::Left},                {"Right", 114, VirtualKey::Right},
    {"Down", 116, VirtualKey::Down},                {"Insert", 118, VirtualKey::Insert},
    // Keys that mean nothing to the Spectrum.
    {"keypad 1 / End", 87, NoVirtualKey},           {"keypad 5", 84, NoVirtualKey},
    {"keypad 0 / Insert", 90, NoVirtualKey},        {"keypad Enter", 104, NoVirtualKey},
    {"keypad 8 / Up", 80, NoVirtualKey},            {"Num Lock", 77, NoVirtualKey},
    {"F12", 96, NoVirtualKey},                      {"F1", 67, NoVirtualKey},
    {"Escape", 9, NoVirtualKey},                    {"Tab", 23, NoVirtualKey},
    {"left Alt", 64, NoVirtualKey},                 {"Caps Lock", 66, NoVirtualKey},
    {"Delete", 119, NoVirtualKey},                  {"Home", 110, NoVirtualKey},
    {"minus", 20, NoVirtualKey},                    {"no key (synthesized event)", 0, NoVirtualKey},
    {"beyond the X range", 300, NoVirtualKey},
};

TEST(KeyMap, PhysicalKeysGiveTheirVirtualKeys) {
  for (const TKeyCase& key : KeyCases) {
    EXPECT_EQ(VirtualKeyForScanCode(key.ScanCode), key.VirtualKey) << key.Key;
  }
}

// A layout that puts no Latin letter on any key (Russian: Qt gives the
// Cyrillic letter's code) leaves every letter and digit reachable by position,
// each on one key.
TEST(KeyMap, EveryLetterAndDigitIsReachableOnALayoutWithoutLatinLetters) {
  constexpr int CyrillicEf = 0x0424;
  std::map<uint8_t, int> keysGiving;
  for (uint32_t scanCode = 0; scanCode < 256; ++scanCode) ++keysGiving[VirtualKeyForKeyPress(CyrillicEf, scanCode)];
  for (char key : std::string("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ")) {
    EXPECT_EQ(keysGiving[uint8_t(key)], 1) << key;
  }
}

}  // namespace
