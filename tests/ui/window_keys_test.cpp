// Host keys reaching the Spectrum through the main window: by physical key,
// and only while the window is active.
#include <QApplication>
#include <QWidget>
#include <array>
#include <gtest/gtest.h>

#include "machine.h"
#include "machine_session.h"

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
