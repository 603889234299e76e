/*
 * Adds the tape items to the window and loads a tape in two stages. LoadTape decodes the file,
 * resets the machine and parks the tape in Waiting; FrameEnded then counts frames, starts the
 * typing and inserts the tape when the typed ENTER is due. The Play, Stop and Rewind handlers act
 * only while Running is set.
 */
#include "tape_menu.h"

#include <QFile>
#include <exception>

#include "error_box.h"
#include "file_dialog.h"
#include "key_schedule.h"
#include "machine.h"
#include "program_files.h"
#include "spectrum_tape.h"

namespace {

// The frame of the typing in which the ENTER of LOAD "" goes down.
const int64_t LoadEnterFrame = TKeySchedule(TapeLoadCommand, PastePace).LastStrokeStart();

}  // namespace

TTapeMenu::TTapeMenu(QWidget& window, QMenuBar& menuBar, QMenu& fileMenu, QAction& loadSnapshot, TPasteTyping& typing)
    : QObject(&window), Typing(typing) {
  // Below "Load *.sna": before the item that follows it.
  const QList<QAction*> fileItems = fileMenu.actions();
  const qsizetype snapshotItem = fileItems.indexOf(&loadSnapshot);
  Loadtape1 = new QAction(QStringLiteral("Load tape..."), &fileMenu);
  // If the snapshot item is last, value() gives null and insertAction appends. The menu bar
  // insertion below works the same way.
  fileMenu.insertAction(fileItems.value(snapshotItem + 1), Loadtape1);

  // After File, before the menus that follow it.
  Tape1 = new QMenu(QStringLiteral("&Tape"), &menuBar);
  const QList<QAction*> menus = menuBar.actions();
  menuBar.insertMenu(menus.value(menus.indexOf(fileMenu.menuAction()) + 1), Tape1);
  Play1 = Tape1->addAction(QStringLiteral("Play"), this, &TTapeMenu::Play1Click);
  Stop1 = Tape1->addAction(QStringLiteral("Stop"), this, &TTapeMenu::Stop1Click);
  Rewind1 = Tape1->addAction(QStringLiteral("Rewind"), this, &TTapeMenu::Rewind1Click);
  Tape1->addSeparator();
  Fastloading1 = Tape1->addAction(QStringLiteral("Fast loading"), this, &TTapeMenu::Fastloading1Click);
  Fastloading1->setCheckable(true);
  // Shows the current setting without running the click handler, which answers triggered, a signal
  // setChecked does not emit.
  Fastloading1->setChecked(FastLoading());

  TapeDialog1 = new TFileDialog(&window, QString(), QString(), QStringLiteral("Spectrum tape (*.tap *.tzx)"));
  TapeDialog1->setFileMode(QFileDialog::ExistingFile);
  TapeDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  SetRunning(false);
}

void TTapeMenu::LoadTape(const std::string& path) {
  std::optional<TTape> tape;
  try {
    // Decoded before anything changes: an error here leaves the machine, and a tape still waiting,
    // as they were.
    tape = ReadTapeFile(path);
  } catch (const ETapeError& error) {
    // The reason without the file's name, which the error names itself.
    const std::string message = error.what();
    const std::string prefix = path + ": ";
    throw EProgramFileError(path, message.starts_with(prefix) ? message.substr(prefix.size()) : message);
  }
  EjectTape();
  ResetMachine();
  // Counting starts afresh, and the new tape replaces one whose ENTER had not yet come.
  FramesSinceReset = 0;
  Waiting = std::move(tape);
}

void TTapeMenu::FrameEnded() {
  if (!Waiting) return;
  ++FramesSinceReset;
  if (FramesSinceReset == FirmwarePromptFrame) Typing.Start(QString::fromLatin1(TapeLoadCommand));
  // The ENTER's frame is counted from the start of the typing: with the prompt at frame 100 and
  // ENTER at 20, the tape would go in at 120.
  if (FramesSinceReset == FirmwarePromptFrame + LoadEnterFrame) {
    InsertTape(std::move(*Waiting));
    // Moving the tape out leaves the optional engaged; the reset is what stops the counting.
    Waiting.reset();
  }
}

void TTapeMenu::SetRunning(bool running) {
  Running = running;
  for (QAction* item : {Loadtape1, Play1, Stop1, Rewind1}) item->setEnabled(running);
}

void TTapeMenu::AskAndLoadTape() {
  const std::optional<QString> path = RunFileDialog(*TapeDialog1);
  if (!path) return;
  try {
    LoadTape(QFile::encodeName(*path).toStdString());
  } catch (const std::exception& error) {
    // Reported here because an exception must not pass from a slot into Qt's event loop.
    ShowApplicationError(error);
  }
}

void TTapeMenu::Play1Click() {
  if (Running) PlayTape();
}

void TTapeMenu::Stop1Click() {
  if (Running) StopTape();
}

void TTapeMenu::Rewind1Click() {
  if (Running) RewindTape();
}

// The item has already toggled when its click arrives, so isChecked is the new choice. It applies
// whether or not the machine runs.
void TTapeMenu::Fastloading1Click() { SetFastLoading(Fastloading1->isChecked()); }
