// The main window: the Spectrum's picture above a status bar, the menu, and the
// refresh timer. Its first activation starts the machine, whose run loop then
// runs inside that handler until the window is closed or Exit is chosen.
#pragma once

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "screen_view.h"

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  QMenuBar* MainMenu1;
  QMenu* File1;
  QAction* Loadsnapshot1;
  QAction* Exit1;
  QMenu* Hardware1;
  QAction* Reset1;
  QAction* Z80ManualTiming1;
  QMenu* Help1;
  QAction* About1;
  TScreenView* Picture;
  QStatusBar* StatusBar1;
  QLabel* StatusPanel;
  QTimer* Timer1;
  QFileDialog* OpenDialog1;

  // Whether the machine's run loop is running inside FormActivate.
  bool MachineRunning() const { return Running; }
  // Whether the machine has run and stopped; false after a failed start-up.
  bool MachineHasRun() const { return HasRun; }
  // Whether File, Hardware or Help is open.
  bool MenuOpen() const { return File1->isVisible() || Hardware1->isVisible() || Help1->isVisible(); }

  void FormActivate();
  void FormClose();
  void Timer1Timer();
  void Loadsnapshot1Click();
  void Exit1Click();
  void Reset1Click();
  void Z80ManualTiming1Click(bool checked);
  void About1Click();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetRunning(bool running);
  // Modal windows hand the activation back; without a window manager nothing
  // else would, and the keys would go nowhere.
  void TakeActivationBack();
  // Moves the window just enough to be entirely on its screen, if it is not.
  void KeepOnScreen();

  bool Activated = false;
  bool Placed = false;
  bool Running = false;
  bool HasRun = false;
};

// The main window, created at program start.
extern TForm1* Form1;
