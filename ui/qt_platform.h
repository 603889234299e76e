// The window system of the machine on Qt: the main window's messages, keys,
// picture, snapshot dialog and closing.
#pragma once

#include <QObject>
#include <QTimer>

#include "audio_output.h"
#include "frame_pacer.h"
#include "held_keys.h"
#include "platform.h"

class TForm1;

class TQtPlatform final : public QObject, public TPlatform {
  Q_OBJECT

 public:
  // Watches the application's key and activation events from now on.
  explicit TQtPlatform(TForm1& mainWindow);

  // Queues the sound of the frame that just ended, processes the pending
  // messages, then goes on processing them, waiting
  // rather than spinning, until the next frame is due on the Spectrum's own
  // 50.08 Hz schedule, no menu of the main window is open and Pause is not
  // checked, or until the machine is asked to stop. A paste in progress moves
  // on by one frame each time.
  void ProcessMessages() override;
  // Keys count only while they are held in the main window while it is
  // active, and not while a paste types.
  bool IsKeyDown(uint8_t virtualKey) override;
  std::optional<std::string> AskSnapshotFile() override;
  void ShowPicture(const uint8_t* pixels, const TRgb* palette) override;
  void CloseMainWindow() override;

  // The loudspeaker, fed with each frame as it ends.
  TAudioOutput Audio;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsInMainWindow(QObject* object) const;

  TForm1& MainWindow;
  THeldKeys Keys;
  TFramePacer Pacer;
  // Wakes the waiting message processing when the next frame is due.
  QTimer FrameDueTimer;
};
