// Program files opened in the main window: a .z80 through the Load dialog's
// second filter, the failures with their reasons, the file named on the
// command line and files dropped on the window.
#include <QApplication>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "machine.h"
#include "machine_session.h"
#include "test_programs.h"
#include "z80_file_builder.h"

namespace {

// Opens program files by each way the main window offers and judges the result by the machine
// itself. The files are written into the session's directory before Run, and the steps then open
// them while the machine runs. A good file holds the spinning program, which ends in a tight loop,
// so a successful load can be told from memory and PC; a refused one must raise an error box and
// leave the machine as it was.
QByteArray SpinningZ80(const TZ80FileOptions& options) { return FileBytes(Z80File(SpinningProgram(), options)); }

QMessageBox* ErrorBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

// Asks for both signs: the byte on the screen's first address and PC at the loop. It reads the
// memory without a check, so it may be called only while a machine exists.
bool RunsTheSpinningProgram() { return MachineMemory[0x4000] == 0x55 && SpectrumProcessor().PC == SpinningProgramLoop; }

TEST(ProgramFiles, Z80ChosenWithTheSecondFilterRuns) {
  TMachineSession session;
  TForm1& form = session.Form;
  const QString path = WriteFile(session.Directory() + "/spin.z80", SpinningZ80({.Version = 3, .Compressed = true}));
  session.WhenFirmwareReady("choose Load", [&] { form.Loadsnapshot1->trigger(); });
  session.Then("the dialog is open", [&] { return QApplication::activeModalWidget() == form.OpenDialog1; }, [&] {
    // Filter 0 is the dialog's first, so index 1 picks the second, as a user would before choosing
    // a .z80.
    form.OpenDialog1->selectNameFilter(form.OpenDialog1->nameFilters().at(1));
    ChooseFile(*form.OpenDialog1, path);
  });
  session.After("the program has run", std::chrono::milliseconds(100), [&] {
    EXPECT_TRUE(RunsTheSpinningProgram()) << "PC " << SpectrumProcessor().PC;
    form.Exit1Click();
  });
  session.Run();
}

TEST(ProgramFiles, FileOfNoKindOrFor128KIsRefusedWithItsReasonAndChangesNothing) {
  TMachineSession session;
  TForm1& form = session.Form;
  struct TCase {
    QString Name;
    QByteArray Contents;
    QString Message;
  };
  const std::vector<TCase> cases = {
      {"spin128.z80", SpinningZ80({.Version = 3, .Hardware = 4}),
       "spin128.z80: a 128K Spectrum snapshot; only 48K snapshots load."},
      {"notes.txt", "10 PRINT \"HELLO\"\n",
       "notes.txt: not a file this emulator opens: it opens .sna and .z80 snapshots and .tap and .tzx tapes."},
  };
  // Queues two steps for each file, all in one session, so the second file is opened on a machine
  // that has already refused the first.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const TCase& c = cases[i];
    const std::string path = WriteFile(session.Directory() + "/" + c.Name, c.Contents).toStdString();
    // Both steps run after this iteration has ended, so they share the state through a pointer
    // captured by value, as they do the path. c may be captured by reference because it refers
    // into cases, which outlives Run.
    const auto before = std::make_shared<TMachineState>();
    session.WhenFirmwareReady("open " + c.Name.toStdString(), [&, path, before] {
      *before = TMachineState::Now();
      // GoogleTest allows one capture of standard error at a time, so the step for the box has to
      // end this one before the next file begins its own.
      testing::internal::CaptureStderr();
      form.OpenProgramFile(path);
    });
    session.Then("the box for " + c.Name.toStdString(), [] { return ErrorBox() != nullptr; }, [&, path, before] {
      const std::string written = testing::internal::GetCapturedStderr();
      EXPECT_NE(written.find(path), std::string::npos) << "standard error names no full path: " << written;
      // The box names the file alone, while standard error carries the full path checked above.
      EXPECT_EQ(ErrorBox()->text(), c.Message);
      EXPECT_EQ(ErrorBox()->icon(), QMessageBox::Critical);
      // Compares the processor and all 64 KiB; a single frame run since the snapshot would show as
      // well.
      EXPECT_TRUE(TMachineState::Now() == *before) << "a refused file changed the machine";
      ErrorBox()->button(QMessageBox::Ok)->click();
    });
  }
  session.AfterFrames("the machine runs on", 5, [&] { form.Exit1Click(); });
  session.Run();
}

TEST(ProgramFiles, FileNamedAtStartLoadsOnceTheMachineRunsAndTheDialogOpensBesideIt) {
  TMachineSession session;
  TForm1& form = session.Form;
  QDir(session.Directory()).mkdir("games");
  const QString path = WriteFile(session.Directory() + "/games/spin.sna", FileBytes(SpinningProgram().Bytes()));
  // Called before Run, when no machine exists yet, so the path has to be kept until there is one.
  form.OpenOnStart(path.toStdString());
  session.After("the program has run", std::chrono::milliseconds(200), [&] {
    EXPECT_TRUE(RunsTheSpinningProgram()) << "PC " << SpectrumProcessor().PC;
    EXPECT_EQ(form.OpenDialog1->directory().absolutePath(), QFileInfo(path).absolutePath());
    form.Exit1Click();
  });
  session.Run();
}

// Drops the files on the main window as the window system delivers a drop.
void Drop(TForm1& form, const QList<QUrl>& urls) {
  // The events hold only a pointer to the data, so it must live until both have been handled.
  QMimeData data;
  data.setUrls(urls);
  const QPoint at(100, 100);
  // The window system sends a drop only after the window has accepted the drag. sendEvent does not
  // enforce that, so the acceptance is checked here.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &enter);
  EXPECT_TRUE(enter.isAccepted()) << "the window takes no drop";
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&form, &drop);
  EXPECT_TRUE(drop.isAccepted());
}

TEST(ProgramFiles, OneDroppedFileLoadsAndSeveralAreRefused) {
  TMachineSession session;
  TForm1& form = session.Form;
  const QString spin = WriteFile(session.Directory() + "/spin.z80", SpinningZ80({}));
  const QString other = WriteFile(session.Directory() + "/other.sna", FileBytes(SpinningProgram().Bytes()));
  session.WhenFirmwareReady("drop two files", [&] {
    Drop(form, {QUrl::fromLocalFile(spin), QUrl::fromLocalFile(other)});
  });
  session.Then("the box", [] { return ErrorBox() != nullptr; }, [&] {
    EXPECT_EQ(ErrorBox()->text(), "2 files were dropped; drop one file at a time.");
    // Neither file may have been loaded, as both hold the spinning program.
    EXPECT_NE(SpectrumProcessor().PC, SpinningProgramLoop);
    ErrorBox()->button(QMessageBox::Ok)->click();
  });
  // The same window takes a single file after the refusal, with two frames in between to show that
  // the machine resumed.
  session.AfterFrames("drop one", 2, [&] { Drop(form, {QUrl::fromLocalFile(spin)}); });
  session.After("the program has run", std::chrono::milliseconds(200), [&] {
    EXPECT_TRUE(RunsTheSpinningProgram()) << "PC " << SpectrumProcessor().PC;
    form.Exit1Click();
  });
  session.Run();
}

}  // namespace
