// Loading snapshots through the main window's open-file dialog.
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "machine.h"
#include "machine_session.h"
#include "test_programs.h"

namespace {

// The file image in full. One test loads it as it is, another cuts it short.
QByteArray SpinningProgramSnapshot() { return FileBytes(SpinningProgram().Bytes()); }

// Answers the open-file dialog as a user would: types the name, then accepts.
void ChooseFile(TForm1& form, const QString& path) {
  // The dialog must already be open, so the tests call this from a step that waits for DialogOpen.
  QFileDialog& dialog = *form.OpenDialog1;
  // This is the object name of the line edit in Qt's own file dialog, and a native dialog has no
  // such child. The assertion then leaves only this function, with the dialog still open.
  auto* name = dialog.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(path);
  // QFileDialog hides accept(); through QDialog it still reads the typed name.
  static_cast<QDialog&>(dialog).accept();
}

// False once the dialog has closed, and also while another modal widget, such as the error box, is
// the active one.
bool DialogOpen(TForm1& form) { return QApplication::activeModalWidget() == form.OpenDialog1; }

// Null when nothing modal is open or when it is the file dialog, so it also serves as the
// condition to wait for.
QMessageBox* ErrorBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// trigger() returns only when the dialog has closed. The later steps therefore run inside that
// call, and the comparison after it sees the machine as the cancel left it.
TEST(SnapshotDialog, OffersSnaFilesAndACancelChangesNothing) {
  TMachineSession session;
  TForm1& form = session.Form;
  session.WhenFirmwareReady("choose Load", [&] {
    const TMachineState before = TMachineState::Now();
    form.Loadsnapshot1->trigger();
    EXPECT_TRUE(TMachineState::Now() == before) << "a cancelled load changed the machine";
  });
  session.Then("the dialog is open", [&] { return DialogOpen(form); }, [&] {
    const QStringList filters = {"Spectrum snapshot (*.sna)", "Spectrum programs (*.sna *.z80 *.tap *.tzx)"};
    EXPECT_EQ(form.OpenDialog1->nameFilters(), filters);
    EXPECT_EQ(form.OpenDialog1->selectedNameFilter(), filters.front());
    form.OpenDialog1->reject();
  });
  session.AfterFrames("the machine runs on", 5, [&] { form.Exit1Click(); });
  session.Run();
}

TEST(SnapshotDialog, ChosenSnapshotRunsAtOnce) {
  TMachineSession session;
  TForm1& form = session.Form;
  const QString path = WriteFile(session.Directory() + "/spin.sna", SpinningProgramSnapshot());
  session.WhenFirmwareReady("choose Load", [&] {
    form.Loadsnapshot1->trigger();
    // No frame has run since the load, so these are the loaded values. PC was popped from the
    // stack at 0xFEFE, which moved SP up by two to 0xFF00.
    EXPECT_EQ(SpectrumProcessor().PC, 0x8000);
    EXPECT_EQ(SpectrumProcessor().SP, 0xFF00);
  });
  session.Then("the dialog is open", [&] { return DialogOpen(form); }, [&] { ChooseFile(form, path); });
  session.After("the program has run", std::chrono::milliseconds(100), [&] {
    EXPECT_EQ(MachineMemory[0x4000], 0x55);
    // The two instructions before the loop take 2 + 3 bytes, so the jump to itself is at 0x8000 +
    // 5.
    EXPECT_EQ(SpectrumProcessor().PC, 0x8005) << "not spinning in the loaded program";
    form.Exit1Click();
  });
  session.Run();
}

TEST(SnapshotDialog, TruncatedSnapshotIsReportedAndTheMachineRunsOnUnchanged) {
  TMachineSession session;
  TForm1& form = session.Form;
  // A thousand bytes hold the whole 27-byte header but only the start of the RAM. A loader that
  // set the registers before reading the rest would fail the comparison below.
  const QString path = WriteFile(session.Directory() + "/short.sna", SpinningProgramSnapshot().left(1000));
  uint32_t framesAtLoad = 0;
  session.WhenFirmwareReady("choose Load", [&] {
    const TMachineState before = TMachineState::Now();
    framesAtLoad = SpectrumFrames();
    form.Loadsnapshot1->trigger();
    EXPECT_TRUE(TMachineState::Now() == before) << "a failed load changed the machine";
  });
  session.Then("the dialog is open", [&] { return DialogOpen(form); }, [&] {
    // Capturing has to start before the file is chosen, since the error is written during the
    // load. The next step ends it.
    testing::internal::CaptureStderr();
    ChooseFile(form, path);
  });
  session.Then("the error box", [] { return ErrorBox() != nullptr; }, [&] {
    // Standard error has the error too, with the file's path.
    const std::string line = QCoreApplication::applicationName().toStdString() + ": " + path.toStdString() +
                             ": Read beyond end of file\n";
    const std::string written = testing::internal::GetCapturedStderr();
    // Searched for rather than compared whole, as other messages may share standard error.
    EXPECT_NE(written.find(line), std::string::npos) << "standard error had: " << written;
    QMessageBox* box = ErrorBox();
    EXPECT_EQ(box->text(), "Read beyond end of file.");
    EXPECT_EQ(box->windowTitle(), QGuiApplication::applicationDisplayName());
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
    // Closing the box lets the trigger() of the first step return, and only then is the machine
    // compared with its earlier state.
    box->button(QMessageBox::Ok)->click();
  });
  session.AfterFrames("the machine runs on", 10, [&] {
    // An unchanged state alone could also mean a stopped machine, so the frame count must have
    // grown as well.
    EXPECT_GT(SpectrumFrames(), framesAtLoad);
    EXPECT_TRUE(session.Form.isActiveWindow());
    form.Exit1Click();
  });
  session.Run();
}

}  // namespace
