#include "tape_menu.h"

#include <exception>

#include "error_box.h"
#include "file_dialog.h"
#include "machine.h"
#include "spectrum_tape.h"

TTapeMenu::TTapeMenu(QWidget& window, QMenuBar& menuBar, QMenu& fileMenu, QAction& loadSnapshot) : QObject(&window) {
  // Below "Load *.sna": before the item that follows it.
  const QList<QAction*> fileItems = fileMenu.actions();
  const qsizetype snapshotItem = fileItems.indexOf(&loadSnapshot);
  Loadtape1 = new QAction(QStringLiteral("Load tape..."), &fileMenu);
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
  Fastloading1->setChecked(FastLoading());

  TapeDialog1 = new QFileDialog(&window, QString(), QString(), QStringLiteral("Spectrum tape (*.tap *.tzx)"));
  TapeDialog1->setFileMode(QFileDialog::ExistingFile);
  TapeDialog1->setAcceptMode(QFileDialog::AcceptOpen);
  SetRunning(false);
}

void TTapeMenu::LoadTape(const std::string& path) {
  TTape tape = ReadTapeFile(path);
  EjectTape();
  ResetMachine();
  Typing.emplace(TapeLoadCommand, FirmwareTypingPace);
  FramesTyped = 0;
  Waiting = std::move(tape);
}

void TTapeMenu::FrameEnded() {
  if (!Typing) return;
  ++FramesTyped;
  if (Waiting && FramesTyped == Typing->LastStrokeStart()) {
    InsertTape(std::move(*Waiting));
    Waiting.reset();
  }
  if (FramesTyped >= Typing->TypingEnd()) Typing.reset();
}

std::optional<std::bitset<256>> TTapeMenu::TypedKeys() const {
  // The keyboard sample at the end of a frame is what the next frame sees.
  if (!Typing) return std::nullopt;
  return Typing->KeysDownIn(FramesTyped + 1);
}

void TTapeMenu::SetRunning(bool running) {
  Running = running;
  for (QAction* item : {Loadtape1, Play1, Stop1, Rewind1}) item->setEnabled(running);
}

void TTapeMenu::AskAndLoadTape() {
  const std::optional<std::string> path = AskForFile(*TapeDialog1);
  if (!path) return;
  try {
    LoadTape(*path);
  } catch (const std::exception& error) {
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

void TTapeMenu::Fastloading1Click() { SetFastLoading(Fastloading1->isChecked()); }
