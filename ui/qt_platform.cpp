#include "qt_platform.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

#include "file_dialog.h"
#include "key_label.h"
#include "key_map.h"
#include "machine.h"
#include "main_form.h"
#include "port_output.h"

TQtPlatform::TQtPlatform(TForm1& mainWindow) : MainWindow(mainWindow) {
  FrameDueTimer.setSingleShot(true);
  FrameDueTimer.setTimerType(Qt::PreciseTimer);
  qApp->installEventFilter(this);
}

void TQtPlatform::ProcessMessages() {
  MainWindow.Typing->FrameEnded();
  MainWindow.TapeMenu->FrameEnded();
  const TFramePacer::TClock::time_point nextFrame = Pacer.NextFrameStart(TFramePacer::TClock::now());
  Audio.AddFrame(LastFrameOutput());
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  while (!QuitRequested) {
    // A menu of the main window runs no loop of its own, unlike a modal
    // dialog; it holds the machine here all the same, with the timer's
    // redraw going on, until it closes. A pause holds it here likewise.
    if (!MainWindow.MenuOpen() && !MainWindow.Paused()) {
      const auto wait = nextFrame - TFramePacer::TClock::now();
      if (wait <= wait.zero()) break;
      // Rounded up, so that the wake-up never comes before the frame is due.
      FrameDueTimer.start(std::chrono::ceil<std::chrono::milliseconds>(wait));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
  FrameDueTimer.stop();
}

bool TQtPlatform::IsKeyDown(uint8_t virtualKey) {
  const TPasteTyping& typing = *MainWindow.Typing;
  return typing.Active() ? typing.IsKeyDown(virtualKey) : Keys.IsDown(virtualKey);
}

std::optional<std::string> TQtPlatform::AskSnapshotFile() {
  const std::optional<QString> path = RunFileDialog(*MainWindow.OpenDialog1);
  if (!path) return std::nullopt;
  return QFile::encodeName(*path).toStdString();
}

void TQtPlatform::ShowPicture(const uint8_t* pixels, const TRgb* palette) {
  MainWindow.Picture->ShowPicture(pixels, palette);
}

void TQtPlatform::CloseMainWindow() { MainWindow.close(); }

bool TQtPlatform::IsInMainWindow(QObject* object) const {
  return object->isWidgetType() && static_cast<QWidget*>(object)->window() == &MainWindow;
}

bool TQtPlatform::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      // A key event travels up from the focus widget; each step sees it again,
      // which a press of a held key ignores.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape && IsInMainWindow(watched)) MainWindow.Typing->Stop(true);
      if (!key->isAutoRepeat() && IsInMainWindow(watched) && MainWindow.isActiveWindow()) {
        Keys.Press(key->nativeScanCode(), VirtualKeyForKeyPress(KeyLabel(*key), key->nativeScanCode()));
      }
      break;
    }
    case QEvent::KeyRelease: {
      // Released wherever the release arrives (an open menu, a dialog), as
      // the key it was pressed as.
      const auto* key = static_cast<QKeyEvent*>(event);
      if (!key->isAutoRepeat()) Keys.Release(key->nativeScanCode());
      break;
    }
    case QEvent::WindowDeactivate:
      // Keys held while the focus moves away never see their release here.
      if (watched == &MainWindow) Keys.ReleaseAll();
      break;
    default:
      break;
  }
  return false;
}
