// The main window: the Spectrum's picture above a status bar, the menu, and the
// refresh timer. Its first activation starts the machine, whose run loop then
// runs inside that handler until the window is closed or Exit is chosen.
#pragma once

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <optional>
#include <string>

#include "bordered_screen.h"
#include "paste_typing.h"
#include "recent_files.h"
#include "screen_view.h"
#include "tape_menu.h"

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr);

  QMenuBar* MainMenu1;
  QMenu* File1;
  QAction* Loadsnapshot1;
  QAction* Savesnapshot1;
  QMenu* Recent1;
  QAction* Exit1;
  QMenu* Edit1;
  QAction* Paste1;
  QMenu* Tape1;  // the tape menu's, after File
  QMenu* Hardware1;
  QAction* Reset1;
  QAction* Pause1;
  QAction* Z80ManualTiming1;
  QAction* Sound1;
  QAction* ShowBorder1;
  QMenu* Size1;
  QActionGroup* SizeGroup1;
  QAction* Size1x1;
  QAction* Size2x1;
  QAction* Size3x1;
  QMenu* Help1;
  QAction* About1;
  TRecentFiles* RecentFiles;
  TPasteTyping* Typing;
  TScreenView* Picture;
  QStatusBar* StatusBar1;
  QLabel* StatusPanel;
  QTimer* Timer1;
  QFileDialog* OpenDialog1;
  QFileDialog* SaveDialog1;
  TTapeMenu* TapeMenu;

  // Whether the machine's run loop is running inside FormActivate.
  bool MachineRunning() const { return Running; }
  // Whether the machine has run and stopped; false after a failed start-up.
  bool MachineHasRun() const { return HasRun; }
  // Whether Hardware, Pause is checked: no frames run.
  bool Paused() const { return Pause1->isChecked(); }
  // Whether a menu of the menu bar (File, Edit, Tape, Hardware, Help) is open.
  bool MenuOpen() const;
  // Screen pixels per Spectrum pixel, as chosen under Size.
  int PictureScale() const;

  void FormActivate();
  void FormClose();
  void Timer1Timer();
  void Loadsnapshot1Click();
  void Loadtape1Click();
  void Savesnapshot1Click();
  void Exit1Click();
  void Reset1Click();
  void Z80ManualTiming1Click(bool checked);
  void About1Click();
  void ShowBorder1Click();
  void SizeClick();
  void Pause1Click();
  void Paste1Click();
  // Loads a program file as the Load dialog does, with the same error box.
  void OpenProgramFile(const std::string& path);
  // The file to open once the machine has started and run its first frame.
  void OpenOnStart(const std::string& path) { StartFile = path; }

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetRunning(bool running);
  // One local file loads as the Load dialog's choice; anything else is refused.
  void OpenDroppedFiles(const QList<QUrl>& urls);
  // What a paste left out, in a message box once it has ended.
  void ShowPasteNotice(const QString& notice);
  // Modal windows hand the activation back; without a window manager nothing
  // else would, and the keys would go nowhere.
  void TakeActivationBack();
  // Moves the window just enough to be entirely on its screen, if it is not.
  void KeepOnScreen();
  // The picture area's size for the border and the scale chosen.
  void SizePicture();

  std::optional<std::string> StartFile;
  bool Activated = false;
  bool Placed = false;
  bool Running = false;
  bool HasRun = false;
  TBorderedScreen BorderedScreen{};
};

// The main window, created at program start.
extern TForm1* Form1;
