// The open-file dialog's file-name completer: a name typed in full and
// accepted with Return must leave no list of names open once the dialog has
// closed, where it would take every key meant for the main window (F12, the
// Spectrum's keys); and a full path typed in loads its file also while the
// name field has no keyboard focus.
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <vector>

#include "machine.h"
#include "machine_session.h"
#include "snapshot_builder.h"

namespace {

// A snapshot of JR $ at 0x8000 with interrupts off, with 0x8000 on its stack at 0xFEFE.
QByteArray SpinAt8000Snapshot() {
  TSnapshot snapshot;
  snapshot.Interrupt = 0x00;
  snapshot.SP = 0xFEFE;
  snapshot.At(0x8000) = 0x18;
  snapshot.At(0x8001) = 0xFE;
  snapshot.At(0xFEFE) = 0x00;
  snapshot.At(0xFEFF) = 0x80;
  const std::vector<uint8_t> bytes = snapshot.Bytes();
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

bool DialogOpen(TForm1& form) { return QApplication::activeModalWidget() == form.OpenDialog1; }

void SendKeyText(QWidget* receiver, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(receiver, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(receiver, &release);
}

TEST(FileNameCompleter, ReturnOnTheListedNameLeavesNoListOpen) {
  TMachineSession session;
  TForm1& form = session.Form;
  const QString path = session.Directory() + "/spin.sna";
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SpinAt8000Snapshot());
  }
  QLineEdit* name = nullptr;
  session.WhenFirmwareReady("choose Load", [&] { form.Loadsnapshot1->trigger(); });
  session.Then("the dialog is open", [&] { return DialogOpen(form); }, [&] {
    name = form.OpenDialog1->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setFocus();
    // Typed key by key, as a user does, so that the completer follows.
    for (const QChar character : path.chopped(1)) SendKeyText(name, Qt::Key_unknown, QString(character));
  });
  // The dialog reads a directory's names on a thread of its own, and the
  // completer looks only at the names read when a key is typed: the last key
  // waits until the directory is read, as a user's would.
  session.Then("the dialog has read the directory", [&] {
    const QFileSystemModel* files = form.OpenDialog1->findChild<QFileSystemModel*>();
    return files && files->rowCount(files->index(session.Directory())) > 0;
  }, [&] { SendKeyText(name, Qt::Key_unknown, QString(path.back())); });
  session.Then("the completer lists the file",
               [&] { return name && name->completer() && name->completer()->popup()->isVisible(); }, [&] {
                 // The list has the keyboard while it is shown: Return goes to it.
                 SendKeyText(QApplication::activePopupWidget(), Qt::Key_Return, QStringLiteral("\r"));
               });
  session.Then("the dialog has closed", [&] { return !form.OpenDialog1->isVisible(); }, [] {});
  session.After("the machine runs the loaded snapshot", std::chrono::milliseconds(200), [&] {
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "a list is still open over the main window";
    EXPECT_EQ(SpectrumProcessor().PC, 0x8000) << "the snapshot was not loaded";
    form.Exit1Click();
  });
  session.Run();
}

// Typed in while the name field has no focus, each folder of the path is
// selected in the list besides the file; Return must still load the file, in
// the dialog's own folder and in another.
TEST(FileNameCompleter, FullPathTypedWithoutFocusLoadsTheFile) {
  TMachineSession session;
  TForm1& form = session.Form;
  QDir(session.Directory()).mkdir("games");
  const QString paths[] = {session.Directory() + "/spin.sna", session.Directory() + "/games/other.sna"};
  for (const QString& path : paths) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SpinAt8000Snapshot());
  }
  for (const QString& path : paths) {
    session.WhenFirmwareReady("choose Load for " + path.toStdString(), [&] {
      SpectrumProcessor().PC = 0;
      form.Loadsnapshot1->trigger();
    });
    session.After("the dialog has read its folder", std::chrono::milliseconds(500), [&, path] {
      ASSERT_EQ(QApplication::activeModalWidget(), form.OpenDialog1);
      auto* name = form.OpenDialog1->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      name->clear();
      name->clearFocus();
      for (const QChar character : path) SendKeyText(name, Qt::Key_unknown, QString(character));
      SendKeyText(name, Qt::Key_Return, QStringLiteral("\r"));
    });
    session.After("the snapshot runs", std::chrono::milliseconds(200), [&, path] {
      EXPECT_FALSE(form.OpenDialog1->isVisible()) << "the dialog is still open on "
                                                  << form.OpenDialog1->directory().path().toStdString();
      EXPECT_EQ(SpectrumProcessor().PC, 0x8000) << path.toStdString() << " was not loaded";
      if (form.OpenDialog1->isVisible()) form.OpenDialog1->reject();
    });
  }
  session.Do("exit", [&] { form.Exit1Click(); });
  session.Run();
}

}  // namespace
