// The emulator's program: the main window and the hidden About box are created,
// and the main window's first activation starts the machine. The program ends
// with a failure status when the machine never ran.
#include <QApplication>
#include <cstdlib>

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
  const int status = application.exec();
  // A machine that never ran (its ROM could not be read) is a failure to a
  // script or a launcher that started the program.
  return mainWindow.MachineHasRun() ? status : EXIT_FAILURE;
}
