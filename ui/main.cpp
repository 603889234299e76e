// The emulator's program: the main window and the hidden About box are created,
// and the main window's first activation starts the machine, then loads the
// file named on the command line. The program ends with a failure status when
// the machine never ran.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command_line.h"
#include "emulator_windows.h"
#include "program_icon.h"

int main(int argc, char* argv[]) {
  // Read before Qt sees the arguments: no option of Qt's is taken, and --help
  // needs no display.
  const TEmulatorCommandLine line = ParseEmulatorCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.Action) {
    case TEmulatorCommandLine::TAction::Help:
      std::fputs(EmulatorHelpText().c_str(), stdout);
      return EXIT_SUCCESS;
    case TEmulatorCommandLine::TAction::Version:
      std::printf("%s %s\n", EmulatorProgramName, EmulatorVersion);
      return EXIT_SUCCESS;
    case TEmulatorCommandLine::TAction::Error:
      std::fprintf(stderr, "%s: %s\n", EmulatorProgramName, line.Error.c_str());
      return BadCommandLineStatus;
    case TEmulatorCommandLine::TAction::Run:
      break;
  }
  int qtArgc = 1;
  QApplication application(qtArgc, argv);
  QApplication::setWindowIcon(QPixmap::fromImage(ProgramIcon()));

  TEmulatorWindows windows;
  if (line.File) windows.MainWindow.OpenOnStart(*line.File);
  windows.Show();
  // Closing the main window, once the machine has stopped, ends the loop.
  const int status = application.exec();
  // A machine that never ran (its ROM could not be read) is a failure to a
  // script or a launcher that started the program.
  return windows.MainWindow.MachineHasRun() ? status : EXIT_FAILURE;
}
