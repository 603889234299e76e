// Edit, Paste in the running window: the clipboard typed into BASIC frame by
// frame, the user's own keys ignored meanwhile, the notice of what was left
// out, and a paste ended by Escape or by a menu command.
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "display.h"
#include "machine.h"
#include "machine_session.h"
#include "screen_text.h"

namespace {

// Pastes text into the running BASIC and reads the result back from the emulated screen.
// Form.Typing feeds the keys while frames run, so the steps wait for frames or for the notice
// before they look. A row is read by rendering the current memory first, then cutting the trailing
// spaces; for a blank row find_last_not_of gives npos, npos + 1 wraps to 0, and the line is empty.
std::string ScreenLine(int row) {
  RenderScreen();
  std::string line = ScreenText().at(std::size_t(row));
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

QMessageBox* MessageBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

TEST(Paste, TypesTheClipboardIgnoresHeldKeysThenSaysWhatWasLeftOut) {
  TMachineSession session;
  TForm1& form = session.Form;
  session.WhenFirmwareReady("paste", [&] {
    QGuiApplication::clipboard()->setText(QString::fromUtf8("print 6*7\t\u20AC\n"));
    form.Paste1->trigger();
    EXPECT_TRUE(form.Typing->Active());
  });
  // A held A, CAPS SHIFT (Ctrl) and SPACE would type or break; the paste alone counts.
  session.AfterFrames("hold keys while it types", 10, [&] {
    // The X key codes 38, 37 and 65 are A, left Ctrl and the space bar. They stay down until the
    // notice is open, so they cover the rest of the typing.
    for (const uint32_t scanCode : {38u, 37u, 65u}) SendKey(form.Picture, QEvent::KeyPress, Qt::Key_unknown, scanCode);
  });
  session.Then("the notice once it has typed", [] { return MessageBox() != nullptr; }, [&] {
    EXPECT_FALSE(form.Typing->Active());
    // The tab and the euro sign make the two; the line end is not counted, as it is typed as
    // ENTER.
    EXPECT_EQ(MessageBox()->text().toStdString(),
              "2 characters have no key on the Spectrum and were left out: tab, \"\u20AC\".");
    EXPECT_EQ(MessageBox()->icon(), QMessageBox::Information);
    for (const uint32_t scanCode : {38u, 37u, 65u}) SendKey(form.Picture, QEvent::KeyRelease, Qt::Key_unknown, scanCode);
    MessageBox()->button(QMessageBox::Ok)->click();
  });
  session.AfterFrames("BASIC has taken the line", 50, [&] {
    // 6*7 printed on the top line shows that the rest of the text arrived whole and in order.
    EXPECT_EQ(ScreenLine(0), "42");
    EXPECT_EQ(ScreenLine(23), "OK, 0:1");
    EXPECT_FALSE(form.StatusPanel->text().isEmpty()) << "the status bar lost its notice";
    form.Exit1Click();
  });
  session.Run();
}

// Ends a paste in progress as the user would.
struct TPasteEnd {
  const char* Name;
  std::function<void(TForm1&)> End;
};

void PrintTo(const TPasteEnd& end, std::ostream* out) { *out << end.Name; }

class PasteEnds : public testing::TestWithParam<TPasteEnd> {};

TEST_P(PasteEnds, AtOnceAndNoKeyOfItStaysDown) {
  TMachineSession session;
  TForm1& form = session.Form;
  session.WhenFirmwareReady("paste", [&] {
    QGuiApplication::clipboard()->setText("print 1234567890\n");
    form.Paste1->trigger();
  });
  session.AfterFrames("end it part way", 30, [&] {
    // Fails if the paste is already over, since ending it would then prove nothing.
    ASSERT_TRUE(form.Typing->Active());
    GetParam().End(form);
    EXPECT_FALSE(form.Typing->Active());
    EXPECT_EQ(MessageBox(), nullptr) << "a notice for a paste that left nothing out";
  });
  session.AfterFrames("the machine runs on", 100, [&] {
    // Had ENTER been typed, BASIC would have printed the number here, as 42 appears in the test
    // above.
    EXPECT_EQ(ScreenLine(0), "") << "the line was typed to its end and entered";
    // Covers codes 0 to 254. A uint8_t wraps from 255 to 0, so a bound of 256 would never end the
    // loop.
    for (uint8_t key = 0; key < 255; ++key) EXPECT_FALSE(Platform().IsKeyDown(key)) << int(key);
    form.Exit1Click();
  });
  session.Run();
}

const TPasteEnd PasteEndings[] = {
    {"Escape", [](TForm1& form) { SendKey(form.Picture, QEvent::KeyPress, Qt::Key_Escape, 9); }},
    {"ResetKey", [](TForm1& form) { SendKey(form.Picture, QEvent::KeyPress, Qt::Key_F12, 96); }},
    {"PauseCommand", [](TForm1& form) { form.Pause1->trigger(); form.Pause1->trigger(); }},
};

INSTANTIATE_TEST_SUITE_P(EscapeAndMenuCommands, PasteEnds, testing::ValuesIn(PasteEndings),
                         [](const testing::TestParamInfo<TPasteEnd>& info) { return info.param.Name; });

}  // namespace
