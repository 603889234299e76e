/*
 * Turns the arguments, read from left to right, into one TEmulatorCommandLine, and builds the help
 * text. An unusable argument ends the parse at once with Error, even after --help; otherwise
 * --help wins over --version in either order.
 */
#include "command_line.h"

TEmulatorCommandLine ParseEmulatorCommandLine(const std::vector<std::string>& arguments) {
  TEmulatorCommandLine line;
  const auto fail = [&](std::string error) {
    line.Action = TEmulatorCommandLine::TAction::Error;
    line.Error = std::move(error);
    return line;
  };
  bool options = true;
  for (const std::string& argument : arguments) {
    if (options && argument == "--") {
      // Only the first -- is dropped; after it, --help or another -- is taken as a file name.
      options = false;
    } else if (options && argument == "--help") {
      line.Action = TEmulatorCommandLine::TAction::Help;
    } else if (options && argument == "--version") {
      if (line.Action != TEmulatorCommandLine::TAction::Help) line.Action = TEmulatorCommandLine::TAction::Version;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      // A lone - does not come here, being one character long: it counts as a file name.
      return fail(argument + ": no such option (see --help)");
    } else if (line.File) {
      // For a.sna b.sna the message starts with b.sna and names a.sna as the first.
      return fail(argument + ": one file at most (" + *line.File + " is the first)");
    } else {
      line.File = argument;
    }
  }
  return line;
}

std::string EmulatorHelpText() {
  return std::string("Usage: ") + EmulatorProgramName +
         " [FILE]\n"
         "A ZX Spectrum 48K in a window. It reads the ROM image spectrum.rom from the\n"
         "current directory, starts the machine, and then loads FILE as File, Load\n"
         "would: a .sna or .z80 snapshot, or a .tap or .tzx tape.\n"
         "\n"
         "  --help     show this text and end\n"
         "  --version  show the version and end\n"
         "  --         ends the options: a FILE after it may start with -\n"
         "\n"
         "Exit status: 0 when the machine ran, 1 when it could not start (no readable\n"
         "spectrum.rom), 2 for a command line it cannot use.\n";
}
