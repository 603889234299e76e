#include "main_form.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <algorithm>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include "about_box.h"
#include "display.h"
#include "error_box.h"
#include "file_dialog.h"
#include "form_font.h"
#include "machine.h"
#include "machine_clock.h"
#include "port_output.h"
#include "program_files.h"
#include "program_icon.h"
#include "snapshot_saving.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int StatusBarHeight = 19;
constexpr int RefreshIntervalMs = 100;
constexpr QPoint FirstPosition(501, 261);
constexpr const char* Caption = "ZX Spectrum emulator";

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QLatin1String(Caption));
  setWindowIcon(QPixmap::fromImage(ProgramIcon()));
  setFont(FormFont());

  MainMenu1 = menuBar();
  File1 = MainMenu1->addMenu(QStringLiteral("&File"));
  Loadsnapshot1 = File1->addAction(QStringLiteral("Load *.sna"), this, &TForm1::Loadsnapshot1Click);
  Savesnapshot1 = File1->addAction(QStringLiteral("Save snapshot..."), this, &TForm1::Savesnapshot1Click);
  Savesnapshot1->setShortcut(QKeySequence(Qt::Key_F2));
  Recent1 = File1->addMenu(QStringLiteral("Recent"));
  RecentFiles = new TRecentFiles(Recent1, [this](const QString& path) {
    OpenProgramFile(QFile::encodeName(path).toStdString());
  });
  Exit1 = File1->addAction(QStringLiteral("Exit"), this, &TForm1::Exit1Click);
  Edit1 = MainMenu1->addMenu(QStringLiteral("&Edit"));
  Paste1 = Edit1->addAction(QStringLiteral("Paste"), this, &TForm1::Paste1Click);
  // Ctrl and Shift are CAPS SHIFT and SYMBOL SHIFT while held: a function key.
  Paste1->setShortcut(QKeySequence(Qt::Key_F5));
  Typing = new TPasteTyping(this);
  // The notice waits for the message processing between frames.
  connect(Typing, &TPasteTyping::LeftOut, this, &TForm1::ShowPasteNotice, Qt::QueuedConnection);
  Hardware1 = MainMenu1->addMenu(QStringLiteral("&Hardware"));
  Reset1 = Hardware1->addAction(QStringLiteral("Reset"), this, &TForm1::Reset1Click);
  Reset1->setShortcut(QKeySequence(Qt::Key_F12));
  Pause1 = Hardware1->addAction(QStringLiteral("Pause"), this, &TForm1::Pause1Click);
  Pause1->setCheckable(true);
  Pause1->setShortcut(QKeySequence(Qt::Key_Pause));
  Z80ManualTiming1 = Hardware1->addAction(QStringLiteral("Z80 manual timing"));
  Z80ManualTiming1->setCheckable(true);
  Z80ManualTiming1->setChecked(ManualTimingChosen());
  connect(Z80ManualTiming1, &QAction::toggled, this, &TForm1::Z80ManualTiming1Click);
  Hardware1->addSeparator();
  // The machine's platform wires the sound item to the audio output.
  Sound1 = Hardware1->addAction(QStringLiteral("Sound"));
  Sound1->setCheckable(true);
  Sound1->setChecked(true);
  ShowBorder1 = Hardware1->addAction(QStringLiteral("Show border"), this, &TForm1::ShowBorder1Click);
  ShowBorder1->setCheckable(true);
  Size1 = Hardware1->addMenu(QStringLiteral("Size"));
  SizeGroup1 = new QActionGroup(this);
  Size1x1 = Size1->addAction(QStringLiteral("1x"), this, &TForm1::SizeClick);
  Size2x1 = Size1->addAction(QStringLiteral("2x"), this, &TForm1::SizeClick);
  Size3x1 = Size1->addAction(QStringLiteral("3x"), this, &TForm1::SizeClick);
  for (QAction* size : {Size1x1, Size2x1, Size3x1}) {
    size->setCheckable(true);
    SizeGroup1->addAction(size);
  }
  Size1x1->setChecked(true);
  Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
  About1 = Help1->addAction(QStringLiteral("About"), this, &TForm1::About1Click);
  TapeMenu = new TTapeMenu(*this, *MainMenu1, *File1, *Loadsnapshot1, *Typing);
  Tape1 = TapeMenu->Tape1;
  connect(TapeMenu->Loadtape1, &QAction::triggered, this, &TForm1::Loadtape1Click);

  Picture = new TScreenView(this);
  setCentralWidget(Picture);

  // Any menu command, by its menu or its key, ends a paste in progress.
  connect(MainMenu1, &QMenuBar::triggered, this, [this](QAction* action) {
    if (action != Paste1) Typing->Stop(false);
  });

  StatusBar1 = statusBar();
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(StatusBarHeight);
  StatusPanel = new QLabel(QStringLiteral("Copyright \u00A9 ZX Spectrum emulator authors"), StatusBar1);
  StatusBar1->addWidget(StatusPanel, 1);

  OpenDialog1 = new TFileDialog(this);
  OpenDialog1->setNameFilters(
      {QStringLiteral("Spectrum snapshot (*.sna)"), QStringLiteral("Spectrum programs (*.sna *.z80 *.tap *.tzx)")});
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);

  SaveDialog1 = new TFileDialog(this, QString(), QString(), QStringLiteral("Spectrum snapshot (*.sna)"));
  SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
  SaveDialog1->setDefaultSuffix(QStringLiteral("sna"));

  Timer1 = new QTimer(this);
  Timer1->setInterval(RefreshIntervalMs);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Timer1->start();

  setAcceptDrops(true);
  SetRunning(false);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  move(FirstPosition);
}

void TForm1::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Called right inside the activation: work queued from here would wait for
  // Qt's posted-event dispatch, which the run loop below it never gets back to.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  QMainWindow::closeEvent(event);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (Running && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  if (!Running || !event->mimeData()->hasUrls()) return;
  event->acceptProposedAction();
  // Loaded once the drop has ended: the program that sent it waits for its end.
  QTimer::singleShot(0, this, [this, urls = event->mimeData()->urls()] { OpenDroppedFiles(urls); });
}

void TForm1::OpenDroppedFiles(const QList<QUrl>& urls) {
  if (urls.size() == 1 && urls.front().isLocalFile()) {
    return OpenProgramFile(QFile::encodeName(urls.front().toLocalFile()).toStdString());
  }
  const std::string refusal = urls.size() != 1
                                  ? std::to_string(urls.size()) + " files were dropped; drop one file at a time"
                                  : urls.front().toDisplayString().toStdString() + ": not a file on this computer";
  ShowApplicationError(std::runtime_error(refusal));
  TakeActivationBack();
}

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The first position is meant for a large screen; on a small one (or one
  // scaled up) the window would open partly off it.
  if (Placed) return;
  Placed = true;
  KeepOnScreen();
}

void TForm1::FormActivate() {
  if (Activated) return;
  Activated = true;
  // Qt gives the window's focus out only after this handler has returned,
  // that is after the machine has stopped.
  Picture->setFocus(Qt::ActiveWindowFocusReason);
  SetRunning(true);
  // Dispatched by the run loop's message processing after the first frame.
  if (StartFile) QTimer::singleShot(0, this, [this] { OpenProgramFile(*StartFile); });
  try {
    StartMachine();
    HasRun = true;
    SetRunning(false);
  } catch (const std::exception& error) {
    SetRunning(false);
    ShowApplicationError(error);
    TakeActivationBack();
  }
}

void TForm1::FormClose() { QuitRequested = true; }

void TForm1::Timer1Timer() {
  if (!MachineMemory) return;
  RenderScreen();
  if (!ShowBorder1->isChecked()) {
    PresentScreen();
    return;
  }
  RenderBorderedScreen(LastFrameOutput(), BorderedScreen);
  Picture->ShowPicture(BorderedScreen[0].data(), SpectrumPalette.data(), BorderedWidth, BorderedHeight);
}

void TForm1::Loadsnapshot1Click() {
  if (!Running) return;
  const std::optional<std::string> path = Platform().AskSnapshotFile();
  if (path) {
    OpenProgramFile(*path);
  } else {
    TakeActivationBack();
  }
}

void TForm1::OpenProgramFile(const std::string& path) {
  if (!Running) return;
  const QFileInfo file(QFile::decodeName(QByteArray::fromStdString(path)));
  // The dialog opens next where this file lies.
  if (file.absoluteDir().exists()) OpenDialog1->setDirectory(file.absoluteDir());
  try {
    LoadProgramFile(path, [this](const std::string& tape) { TapeMenu->LoadTape(tape); });
    RecentFiles->Add(file.absoluteFilePath());
  } catch (const std::exception& error) {
    ShowApplicationError(error);
  }
  TakeActivationBack();
}

void TForm1::Loadtape1Click() {
  if (!Running) return;
  TapeMenu->AskAndLoadTape();
  TakeActivationBack();
}

void TForm1::Savesnapshot1Click() {
  if (!Running) return;
  SaveDialog1->setDirectory(OpenDialog1->directory());
  if (const std::optional<QString> path = RunFileDialog(*SaveDialog1)) {
    try {
      SaveSnapshotFile(QFile::encodeName(*path).toStdString());
      // What was saved is what the Load dialog is likely to be asked for next.
      OpenDialog1->setDirectory(QFileInfo(*path).absolutePath());
    } catch (const std::exception& error) {
      ShowApplicationError(error);
    }
  }
  TakeActivationBack();
}

void TForm1::Exit1Click() {
  // Without a running machine there is no run loop to end: close at once.
  if (Running) {
    QuitRequested = true;
  } else {
    close();
  }
}

void TForm1::Reset1Click() {
  if (Running) ResetMachine();
}

void TForm1::Z80ManualTiming1Click(bool checked) { SetManualTiming(checked); }

void TForm1::About1Click() {
  AboutBox->exec();
  TakeActivationBack();
}

void TForm1::ShowBorder1Click() { SizePicture(); }

void TForm1::SizeClick() { SizePicture(); }

int TForm1::PictureScale() const {
  if (Size3x1->isChecked()) return 3;
  return Size2x1->isChecked() ? 2 : 1;
}

void TForm1::SizePicture() {
  const bool border = ShowBorder1->isChecked();
  Picture->SetPictureSize(border ? BorderedWidth : ScreenWidth, border ? BorderedHeight : ScreenHeight, PictureScale());
  // The new picture at once, not at the next tick; the window takes its new
  // fixed size from the layout.
  Timer1Timer();
  layout()->activate();
  KeepOnScreen();
}

void TForm1::Pause1Click() {
  setWindowTitle(QLatin1String(Caption) + (Paused() ? QStringLiteral(" (paused)") : QString()));
}

void TForm1::Paste1Click() {
  if (Running) Typing->Start(QGuiApplication::clipboard()->text());
}

void TForm1::ShowPasteNotice(const QString& notice) {
  QMessageBox box(QMessageBox::Information, QGuiApplication::applicationDisplayName(), notice, QMessageBox::Ok, this);
  box.exec();
  TakeActivationBack();
}

void TForm1::SetRunning(bool running) {
  if (!running) Typing->Stop(false);
  Running = running;
  Loadsnapshot1->setEnabled(running);
  Savesnapshot1->setEnabled(running);
  RecentFiles->SetAvailable(running);
  Paste1->setEnabled(running);
  Reset1->setEnabled(running);
  Pause1->setEnabled(running);
  TapeMenu->SetRunning(running);
}

bool TForm1::MenuOpen() const {
  for (const QAction* item : MainMenu1->actions()) {
    if (item->menu() && item->menu()->isVisible()) return true;
  }
  return false;
}

void TForm1::KeepOnScreen() {
  const QRect area = screen()->availableGeometry();
  const QRect frame = frameGeometry();
  if (area.contains(frame)) return;
  // Back from the right and bottom edges first, so that on a screen smaller
  // than the window its top-left corner, with the title and menu, shows.
  const auto fit = [](int start, int length, int areaStart, int areaLength) {
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
  };
  move(fit(frame.x(), frame.width(), area.x(), area.width()), fit(frame.y(), frame.height(), area.y(), area.height()));
}

void TForm1::TakeActivationBack() {
  if (!isVisible()) return;
  activateWindow();
  Picture->setFocus(Qt::ActiveWindowFocusReason);
}
