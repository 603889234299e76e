// The emulator's command line: spectrum48k [FILE], --help, --version.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "program_version.h"

inline constexpr const char* EmulatorProgramName = "spectrum48k";
inline constexpr const char* EmulatorVersion = ProgramVersion;

// The exit status of a command line the program cannot use.
inline constexpr int BadCommandLineStatus = 2;

struct TEmulatorCommandLine {
  enum class TAction { Run, Help, Version, Error };
  TAction Action = TAction::Run;
  // The program file to load once the machine has started.
  std::optional<std::string> File;
  // For an error: what is wrong, in the words of a line on standard error.
  std::string Error;
};

// The arguments after the program's name. "--" ends the options, so that a
// file whose name starts with "-" can be given.
TEmulatorCommandLine ParseEmulatorCommandLine(const std::vector<std::string>& arguments);

std::string EmulatorHelpText();
