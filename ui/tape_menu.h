// The window's tape items: "Load tape..." in File, below "Load *.sna", and
// the Tape menu with Play, Stop, Rewind and a checked "Fast loading". A tape
// loaded from the window resets the machine, which types LOAD "" and ENTER
// itself once the firmware is at its prompt; the tape plays from that ENTER.
#pragma once

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <optional>
#include <string>

#include "paste_typing.h"
#include "tape_file.h"

class TTapeMenu : public QObject {
  Q_OBJECT

 public:
  // Adds the items to the window's menu bar and File menu; owned by the
  // window, whose typing types the LOAD "".
  TTapeMenu(QWidget& window, QMenuBar& menuBar, QMenu& fileMenu, QAction& loadSnapshot, TPasteTyping& typing);

  QAction* Loadtape1;
  QMenu* Tape1;
  QAction* Play1;
  QAction* Stop1;
  QAction* Rewind1;
  QAction* Fastloading1;
  QFileDialog* TapeDialog1;

  // The one way a tape goes in from the window: reads and decodes the whole
  // file first; a file that cannot be read or decoded leaves the machine as
  // it was, and the reason is in the EProgramFileError raised. Then resets
  // the machine and, at the firmware's prompt, types LOAD "", with the tape
  // playing from its ENTER.
  void LoadTape(const std::string& path);

  // Between two frames, after the typing's: starts the LOAD "" at the
  // prompt and puts the tape in as its ENTER goes down.
  void FrameEnded();

  // The items act only while the machine runs.
  void SetRunning(bool running);

  // Asks for a tape and loads it; a bad one is reported in an error box.
  void AskAndLoadTape();
  void Play1Click();
  void Stop1Click();
  void Rewind1Click();
  void Fastloading1Click();

 private:
  TPasteTyping& Typing;
  int64_t FramesSinceReset = 0;
  std::optional<TTape> Waiting;  // until the typed ENTER goes down
  bool Running = false;
};
