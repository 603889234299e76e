// Host keys reaching the Spectrum through the main window: letters by the
// active layout's labels, every other key by its position, and only while the
// window is active.
#include <QApplication>
#include <QWidget>
#include <array>
#include <gtest/gtest.h>
#include <string>

#include "key_map.h"
#include "machine.h"
#include "machine_session.h"
#include "platform.h"

namespace {

// X key codes of the keys used here.
constexpr uint32_t ShiftLeft = 50, Digit1 = 10, LetterA = 38, LetterS = 39, LetterD = 40;

// The eight sampled half-rows with the given bits cleared.
std::array<uint8_t, 8> RowsWith(std::initializer_list<std::pair<int, int>> pressed) {
  std::array<uint8_t, 8> rows;
  rows.fill(0xFF);
  for (const auto& [row, bit] : pressed) rows[row] &= uint8_t(~(1 << bit));
  return rows;
}

const std::array<uint8_t, 8> NoKeys = RowsWith({});

// Synthetic events as the window system delivers them on each layout. Where a
// modifier makes a letter key give no letter (AltGr with the German Z), the
// label comes from the X server's layout: the end-to-end run covers that.
struct TLayoutKeyCase {
  const char* Key;  // the layout and the key's label, where it differs from US
  int QtKey;        // what Qt reports as the key on that layout
  Qt::KeyboardModifiers Modifiers;
  uint32_t ScanCode;  // the X key code of its position
  uint8_t SpectrumKey;
  int QtKeyOnRelease = 0;  // 0: the same as on the press
};

constexpr Qt::KeyboardModifiers None = Qt::NoModifier;

const TLayoutKeyCase LayoutKeyCases[] = {
    {"US Z", Qt::Key_Z, None, 52, 'Z'},
    {"US Y", Qt::Key_Y, None, 29, 'Y'},
    {"US A", Qt::Key_A, None, 38, 'A'},
    {"US Q", Qt::Key_Q, None, 24, 'Q'},
    {"US M", Qt::Key_M, None, 58, 'M'},
    {"US Shift+A", Qt::Key_A, Qt::ShiftModifier, 38, 'A'},
    {"US Ctrl+Z", Qt::Key_Z, Qt::ControlModifier, 52, 'Z'},
    {"US 1", Qt::Key_1, None, 10, '1'},
    {"US Shift+1, !", Qt::Key_Exclam, Qt::ShiftModifier, 10, '1'},
    {"US Return", Qt::Key_Return, None, 36, VirtualKey::Return},
    {"US keypad 5", Qt::Key_5, Qt::KeypadModifier, 84, NoVirtualKey},
    {"German Z, where US has Y", Qt::Key_Z, None, 29, 'Z'},
    {"German Y, where US has Z", Qt::Key_Y, None, 52, 'Y'},
    {"German AltGr+Q, @", Qt::Key_At, Qt::GroupSwitchModifier, 24, 'Q'},
    {"German sharp s, where US has -", Qt::Key_ssharp, None, 20, NoVirtualKey},
    {"German O umlaut, where US has ;", Qt::Key_Odiaeresis, None, 47, NoVirtualKey},
    {"German Shift+2, \"", Qt::Key_QuoteDbl, Qt::ShiftModifier, 11, '2'},
    {"French A, where US has Q", Qt::Key_A, None, 24, 'A'},
    {"French Q, where US has A", Qt::Key_Q, None, 38, 'Q'},
    {"French Z, where US has W", Qt::Key_Z, None, 25, 'Z'},
    {"French W, where US has Z", Qt::Key_W, None, 52, 'W'},
    {"French M, where US has ;", Qt::Key_M, None, 47, 'M'},
    {"French comma, where US has M: no letter, so its position", Qt::Key_Comma, None, 58, 'M'},
    {"French &, the 1 key", Qt::Key_Ampersand, None, 10, '1'},
    {"French a grave, the 0 key", Qt::Key_Agrave, None, 19, '0'},
    {"Russian ef, where US has A", 0x0424, None, 38, 'A'},
    {"Russian ya, where US has Z", 0x042F, None, 52, 'Z'},
    {"US Z released after a switch to German, labelled Y", Qt::Key_Z, None, 52, 'Z', Qt::Key_Y},
};

// A virtual key as text: a letter or digit itself, any other by its code.
std::string KeyName(int key) {
  return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ? std::string(1, char(key)) : "#" + std::to_string(key);
}

// The virtual keys the platform reports down, as text.
std::string KeysDown(TQtPlatform& platform) {
  std::string down;
  for (int key = 1; key < 256; ++key) {
    if (platform.IsKeyDown(uint8_t(key))) down += KeyName(key) + " ";
  }
  return down;
}

TEST(WindowKeys, LettersFollowTheLayoutsLabelsAndOtherKeysTheirPosition) {
  TMachineSession session;
  session.WhenFirmwareReady("press each key", [&] {
    QWidget* focus = QApplication::focusWidget();
    for (const TLayoutKeyCase& key : LayoutKeyCases) {
      SendKey(focus, QEvent::KeyPress, key.QtKey, key.ScanCode, key.Modifiers);
      EXPECT_EQ(KeysDown(session.Platform), key.SpectrumKey == NoVirtualKey ? "" : KeyName(key.SpectrumKey) + " ")
          << key.Key;
      const int releasedAs = key.QtKeyOnRelease != 0 ? key.QtKeyOnRelease : key.QtKey;
      SendKey(focus, QEvent::KeyRelease, releasedAs, key.ScanCode, key.Modifiers);
      EXPECT_EQ(KeysDown(session.Platform), "") << key.Key << ": held after its release";
    }
    session.Form.Exit1Click();
  });
  session.Run();
}

TEST(WindowKeys, ShiftWithADigitIsSymbolShiftWithTheDigitAndReleasesWhateverTheOrder) {
  TMachineSession session;
  session.WhenFirmwareReady("press Shift and 1", [] {
    QWidget* focus = QApplication::focusWidget();
    SendKey(focus, QEvent::KeyPress, Qt::Key_Shift, ShiftLeft, Qt::ShiftModifier);
    // The host makes "!" of it; the key is still the 1 key.
    SendKey(focus, QEvent::KeyPress, Qt::Key_Exclam, Digit1, Qt::ShiftModifier);
    // Auto-repeat sends releases and presses of its own while the key is held.
    SendKey(focus, QEvent::KeyRelease, Qt::Key_Exclam, Digit1, Qt::ShiftModifier, true);
    SendKey(focus, QEvent::KeyPress, Qt::Key_Exclam, Digit1, Qt::ShiftModifier, true);
  });
  session.AfterFrames("SYMBOL SHIFT and 1 are down", 2, [] {
    EXPECT_EQ(KeyRows, RowsWith({{7, 1}, {3, 0}}));
    // Shift comes up first, so the 1 key's release no longer says "!".
    QWidget* focus = QApplication::focusWidget();
    SendKey(focus, QEvent::KeyRelease, Qt::Key_Shift, ShiftLeft);
    SendKey(focus, QEvent::KeyRelease, Qt::Key_1, Digit1);
  });
  session.AfterFrames("both are up", 2, [&] {
    EXPECT_EQ(KeyRows, NoKeys);
    session.Form.Exit1Click();
  });
  session.Run();
}

TEST(WindowKeys, KeysCountOnlyWhileTheWindowIsActive) {
  TMachineSession session;
  TForm1& form = session.Form;
  QWidget otherWindow;
  otherWindow.resize(100, 100);
  const uint8_t* memory = nullptr;
  session.WhenFirmwareReady("hold A", [&] {
    memory = MachineMemory;
    SendKey(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_A, LetterA);
  });
  session.AfterFrames("A is down", 2, [&] {
    EXPECT_EQ(KeyRows, RowsWith({{1, 0}}));
    otherWindow.show();
    otherWindow.activateWindow();
  });
  session.Then("another window is active", [&] { return !form.isActiveWindow(); }, [&] {
    // Neither the other window's keys nor keys aimed at ours count now.
    SendKey(&otherWindow, QEvent::KeyPress, Qt::Key_S, LetterS);
    SendKey(form.Picture, QEvent::KeyPress, Qt::Key_D, LetterD);
  });
  session.AfterFrames("A was let go with the focus", 2, [&] {
    EXPECT_EQ(KeyRows, NoKeys);
    SendKey(&otherWindow, QEvent::KeyRelease, Qt::Key_S, LetterS);
    SendKey(form.Picture, QEvent::KeyRelease, Qt::Key_D, LetterD);
    form.activateWindow();
  });
  session.Then("the main window is active again", [&] { return form.isActiveWindow(); }, [&] {
    SendKey(QApplication::focusWidget(), QEvent::KeyPress, Qt::Key_D, LetterD);
  });
  session.AfterFrames("D is down", 2, [&] {
    EXPECT_EQ(KeyRows, RowsWith({{1, 2}}));
    // Activated again, the window did not start a second machine.
    EXPECT_EQ(MachineMemory, memory);
    SendKey(QApplication::focusWidget(), QEvent::KeyRelease, Qt::Key_D, LetterD);
    form.Exit1Click();
  });
  session.Run();
}

}  // namespace
