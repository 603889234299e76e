// Held keys tracked by physical key.
#include <gtest/gtest.h>

#include "held_keys.h"
#include "platform.h"

namespace {

constexpr uint32_t LetterA = 38, LetterY = 29, ShiftLeft = 50, ShiftRight = 62, Keypad5 = 84;

TEST(HeldKeys, RepeatedPressesNeedOneRelease) {
  THeldKeys keys;
  keys.Press(LetterA, 'A');
  keys.Press(LetterA, 'A');
  EXPECT_TRUE(keys.IsDown('A'));
  keys.Release(LetterA);
  EXPECT_FALSE(keys.IsDown('A'));
  keys.Release(LetterA);
  EXPECT_FALSE(keys.IsDown('A'));
}

TEST(HeldKeys, AKeyHoldsWhatItWasPressedAsUntilItsRelease) {
  THeldKeys keys;
  // Pressed as Z (a German layout), the key is Z until it comes up, even if
  // it is pressed again as Y (the layout went back to US meanwhile).
  keys.Press(LetterY, 'Z');
  keys.Press(LetterY, 'Y');
  EXPECT_TRUE(keys.IsDown('Z'));
  EXPECT_FALSE(keys.IsDown('Y'));
  keys.Release(LetterY);
  EXPECT_FALSE(keys.IsDown('Z'));
  EXPECT_FALSE(keys.IsDown('Y'));
}

TEST(HeldKeys, BothShiftKeysHoldOneVirtualKey) {
  THeldKeys keys;
  keys.Press(ShiftLeft, VirtualKey::Shift);
  keys.Press(ShiftRight, VirtualKey::Shift);
  keys.Release(ShiftLeft);
  EXPECT_TRUE(keys.IsDown(VirtualKey::Shift)) << "the right Shift is still held";
  keys.Release(ShiftRight);
  EXPECT_FALSE(keys.IsDown(VirtualKey::Shift));
}

TEST(HeldKeys, ReleaseAllLetsEveryKeyGo) {
  THeldKeys keys;
  keys.Press(LetterA, 'A');
  keys.Press(ShiftLeft, VirtualKey::Shift);
  keys.ReleaseAll();
  EXPECT_FALSE(keys.IsDown('A'));
  EXPECT_FALSE(keys.IsDown(VirtualKey::Shift));
  // Held again after the release, the keys count from scratch.
  keys.Press(LetterA, 'A');
  keys.Release(LetterA);
  EXPECT_FALSE(keys.IsDown('A'));
}

TEST(HeldKeys, KeysOfNoVirtualKeyOrBeyondTheRangeHoldNothing) {
  THeldKeys keys;
  keys.Press(Keypad5, NoVirtualKey);
  keys.Press(300, 'A');
  for (int virtualKey = 0; virtualKey < 256; ++virtualKey) EXPECT_FALSE(keys.IsDown(uint8_t(virtualKey)));
}

}  // namespace
