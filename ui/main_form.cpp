#include "main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QScreen>
#include <algorithm>
#include <exception>

#include "about_box.h"
#include "display.h"
#include "error_box.h"
#include "form_font.h"
#include "machine.h"
#include "machine_clock.h"
#include "program_icon.h"
#include "snapshot.h"

TForm1* Form1 = nullptr;

namespace {

constexpr int StatusBarHeight = 19;
constexpr int RefreshIntervalMs = 100;
constexpr QPoint FirstPosition(501, 261);

}  // namespace

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
  setWindowTitle(QStringLiteral("ZX Spectrum emulator"));
  setWindowIcon(QPixmap::fromImage(ProgramIcon()));
  setFont(FormFont());

  MainMenu1 = menuBar();
  File1 = MainMenu1->addMenu(QStringLiteral("&File"));
  Loadsnapshot1 = File1->addAction(QStringLiteral("Load *.sna"), this, &TForm1::Loadsnapshot1Click);
  Exit1 = File1->addAction(QStringLiteral("Exit"), this, &TForm1::Exit1Click);
  Hardware1 = MainMenu1->addMenu(QStringLiteral("&Hardware"));
  Reset1 = Hardware1->addAction(QStringLiteral("Reset"), this, &TForm1::Reset1Click);
  Reset1->setShortcut(QKeySequence(Qt::Key_F12));
  Z80ManualTiming1 = Hardware1->addAction(QStringLiteral("Z80 manual timing"));
  Z80ManualTiming1->setCheckable(true);
  Z80ManualTiming1->setChecked(ManualTimingChosen());
  connect(Z80ManualTiming1, &QAction::toggled, this, &TForm1::Z80ManualTiming1Click);
  Help1 = MainMenu1->addMenu(QStringLiteral("Help"));
  About1 = Help1->addAction(QStringLiteral("About"), this, &TForm1::About1Click);

  Picture = new TScreenView(this);
  setCentralWidget(Picture);

  StatusBar1 = statusBar();
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setFixedHeight(StatusBarHeight);
  StatusPanel = new QLabel(QStringLiteral("Copyright \u00A9 ZX Spectrum emulator authors"), StatusBar1);
  StatusBar1->addWidget(StatusPanel, 1);

  OpenDialog1 = new QFileDialog(this, QString(), QString(), QStringLiteral("Spectrum snapshot (*.sna)"));
  OpenDialog1->setFileMode(QFileDialog::ExistingFile);
  OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);

  Timer1 = new QTimer(this);
  Timer1->setInterval(RefreshIntervalMs);
  connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
  Timer1->start();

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
  PresentScreen();
}

void TForm1::Loadsnapshot1Click() {
  if (!Running) return;
  try {
    LoadSnapshot();
  } catch (const std::exception& error) {
    ShowApplicationError(error);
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

void TForm1::SetRunning(bool running) {
  Running = running;
  Loadsnapshot1->setEnabled(running);
  Reset1->setEnabled(running);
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
