// The emulator's program: the main window and the hidden About box are created,
// and the main window's first activation starts the machine. The program ends
// with a failure status when the machine never ran.
#include <QApplication>
#include <cstdlib>

#include "emulator_windows.h"
#include "program_icon.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setWindowIcon(QPixmap::fromImage(ProgramIcon()));

  TEmulatorWindows windows;
  windows.Show();
  // Closing the main window, once the machine has stopped, ends the loop.
  const int status = application.exec();
  // A machine that never ran (its ROM could not be read) is a failure to a
  // script or a launcher that started the program.
  return windows.MainWindow.MachineHasRun() ? status : EXIT_FAILURE;
}
