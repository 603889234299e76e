// The emulator's program: the main window and the hidden About box are created,
// and the main window's first activation starts the machine.
#include <QApplication>

#include "about_box.h"
#include "machine.h"
#include "main_form.h"
#include "program_icon.h"
#include "qt_platform.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setWindowIcon(QPixmap::fromImage(ProgramIcon()));

  TForm1 mainWindow;
  Form1 = &mainWindow;
  TAboutBox aboutBox;
  AboutBox = &aboutBox;
  TQtPlatform platform(mainWindow);
  SetPlatform(&platform);

  mainWindow.show();
  // Without a window manager showing a window does not activate it.
  mainWindow.activateWindow();
  // Closing the main window, once the machine has stopped, ends the loop.
  return application.exec();
}
