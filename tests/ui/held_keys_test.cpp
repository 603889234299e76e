// Held keys tracked by physical key.
#include <gtest/gtest.h>

#include "held_keys.h"
#include "platform.h"

namespace {

constexpr uint32_t LetterA = 38, ShiftLeft = 50, ShiftRight = 62, Keypad5 = 84;

TEST(HeldKeys, RepeatedPressesNeedOneRelease) {
  THeldKeys keys;
  keys.Press(LetterA);
  keys.Press(LetterA);
  EXPECT_TRUE(keys.IsDown('A'));
  keys.Release(LetterA);
  EXPECT_FALSE(keys.IsDown('A'));
  keys.Release(LetterA);
  EXPECT_FALSE(keys.IsDown('A'));
}

TEST(HeldKeys, BothShiftKeysHoldOneVirtualKey) {
  THeldKeys keys;
  keys.Press(ShiftLeft);
  keys.Press(ShiftRight);
  keys.Release(ShiftLeft);
  EXPECT_TRUE(keys.IsDown(VirtualKey::Shift)) << "the right Shift is still held";
  keys.Release(ShiftRight);
  EXPECT_FALSE(keys.IsDown(VirtualKey::Shift));
}

TEST(HeldKeys, ReleaseAllLetsEveryKeyGo) {
  THeldKeys keys;
  keys.Press(LetterA);
  keys.Press(ShiftLeft);
  keys.ReleaseAll();
  EXPECT_FALSE(keys.IsDown('A'));
  EXPECT_FALSE(keys.IsDown(VirtualKey::Shift));
  // Held again after the release, the keys count from scratch.
  keys.Press(LetterA);
  keys.Release(LetterA);
  EXPECT_FALSE(keys.IsDown('A'));
}

TEST(HeldKeys, KeypadKeysHoldNothing) {
  THeldKeys keys;
  keys.Press(Keypad5);
  for (int virtualKey = 0; virtualKey < 256; ++virtualKey) EXPECT_FALSE(keys.IsDown(uint8_t(virtualKey)));
}

}  // namespace
