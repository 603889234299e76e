// File, Recent: the last eight files loaded, kept in the user's settings
// across runs, files gone since left out, and a damaged settings file ignored.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "machine.h"
#include "machine_session.h"
#include "test_programs.h"

namespace {

// Where the desktop keeps a program's settings: the window tests' main points
// it at a directory of their own.
QString SettingsFile() { return qEnvironmentVariable("XDG_CONFIG_HOME") + "/spectrum48k/spectrum48k.conf"; }

// Captions come in menu order with their "&1 " style prefix, so comparing the joined list checks
// order and numbering at once.
QStringList RecentCaptions(TForm1& form) {
  QStringList captions;
  for (const QAction* action : form.Recent1->actions()) captions.append(action->text());
  return captions;
}

// The first session fills the list and exits, and a second one reads it back from the settings
// file. The inner scope ends the first session before the second is built.
TEST(RecentFiles, LastEightLoadedSurviveARestartNewestFirstButThoseGone) {
  // An earlier test may have left a list behind, and its entries would mix with the ones loaded
  // here.
  QFile::remove(SettingsFile());
  // Outside the sessions' own directories, which go with them.
  const QTemporaryDir files;
  QStringList paths;
  {
    TMachineSession session;
    TForm1& form = session.Form;
    EXPECT_FALSE(form.Recent1->menuAction()->isEnabled() && !form.Recent1->actions().isEmpty());
    for (int i = 0; i < 9; ++i) {
      TSnapshot program = SpinningProgram();
      // This byte is the operand of the program's first instruction. Each file thus leaves its own
      // number in A, which later tells which one was run.
      program.At(0x8001) = uint8_t(i);  // LD A,i
      paths.append(WriteFile(files.filePath(QStringLiteral("spin%1.sna").arg(i)), FileBytes(program.Bytes())));
    }
    const QString missing = session.Directory() + "/gone.sna";
    session.WhenFirmwareReady("load nine files, one again, and one that fails", [&] {
      // Nine loads push spin0 out of a list of eight. Loading spin3 again moves it to the front
      // instead of listing it twice, which leaves 3, 8, 7, 6, 5, 4, 2, 1. The missing file comes
      // last, so it would stand first if failed loads were recorded.
      for (const QString& path : paths) form.OpenProgramFile(path.toStdString());
      form.OpenProgramFile(paths[3].toStdString());
      form.OpenProgramFile(missing.toStdString());
    });
    // The cast gives null until a message box is the active modal widget, so the step waits for
    // the box before it accepts it.
    session.Then("the error box", [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                 [] { qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->accept(); });
    session.Do("exit", [&] {
      EXPECT_TRUE(form.Recent1->menuAction()->isEnabled());
      form.Exit1Click();
    });
    session.Run();
  }
  ASSERT_TRUE(QFile::exists(SettingsFile())) << "no settings in the standard place";
  // One of the eight has gone since: it is not listed.
  ASSERT_TRUE(QFile::remove(paths[6]));

  TMachineSession session;
  TForm1& form = session.Form;
  // With spin6 deleted, the order 3, 8, 7, 6, 5, 4, 2, 1 closes up and is numbered without a hole:
  // spin5 moves from fifth place to "&4". The eighth place stays empty, as spin0 was dropped
  // earlier and does not come back.
  const QStringList expected = {"&1 " + paths[3], "&2 " + paths[8], "&3 " + paths[7], "&4 " + paths[5],
                                "&5 " + paths[4], "&6 " + paths[2], "&7 " + paths[1]};
  session.WhenFirmwareReady("choose the newest", [&] {
    EXPECT_EQ(RecentCaptions(form).join('\n').toStdString(), expected.join('\n').toStdString());
    // The first entry is spin3, so the program must leave 3 in A.
    form.Recent1->actions().constFirst()->trigger();
  });
  session.After("the program has run", std::chrono::milliseconds(100), [&] {
    EXPECT_EQ(SpectrumProcessor().PC, SpinningProgramLoop);
    EXPECT_EQ(SpectrumProcessor().A, 3) << "not the file chosen";
    form.Exit1Click();
  });
  session.Run();
}

TEST(RecentFiles, DamagedOrForeignSettingsAreIgnoredAndReplacedByTheNextLoad) {
  const QByteArray damaged[] = {
      QByteArray("[General\nRecentFiles=@Variant(\\0\\0\\0\x7f\\0\\0\\0\n\xff\xfe\x00garbage", 40),
      "[General]\nRecentFiles=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x3)\n",
      "[General]\nRecentFiles=spin.sna, games/other.z80\n",
  };
  // Each round overwrites the good settings that the round before it saved.
  for (const QByteArray& contents : damaged) {
    SCOPED_TRACE(contents.toStdString());
    // WriteFile does not create folders, and this test may run before any session has saved
    // settings.
    QDir().mkpath(QFileInfo(SettingsFile()).absolutePath());
    // The contents must be in place before the session is built, as its menu is checked as soon as
    // the firmware is ready.
    WriteFile(SettingsFile(), contents);
    TMachineSession session;
    TForm1& form = session.Form;
    const QString path = WriteFile(session.Directory() + "/spin.sna", FileBytes(SpinningProgram().Bytes()));
    session.WhenFirmwareReady("the machine has started as always", [&] {
      EXPECT_TRUE(form.Recent1->actions().isEmpty()) << RecentCaptions(form).join(", ").toStdString();
      EXPECT_FALSE(form.Recent1->menuAction()->isEnabled());
      form.OpenProgramFile(path.toStdString());
      // The menu takes up a loaded file at once, without a restart.
      EXPECT_EQ(RecentCaptions(form).join('\n').toStdString(), ("&1 " + path).toStdString());
      form.Exit1Click();
    });
    session.Run();
    // Read back through a separate QSettings once the session has run. The list must hold the one
    // path alone, with nothing kept from the damaged contents.
    QSettings written(SettingsFile(), QSettings::IniFormat);
    EXPECT_EQ(written.value("RecentFiles").toStringList(), QStringList{path});
  }
}

}  // namespace
