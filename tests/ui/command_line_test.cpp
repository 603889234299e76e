// The emulator's command line: one optional file, --help, --version, and every
// other option refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"

namespace {

using TAction = TEmulatorCommandLine::TAction;

TEST(EmulatorCommandLine, TakesOneFileHelpAndVersionAndRefusesTheRest) {
  struct TCase {
    std::vector<std::string> Arguments;
    TAction Action;
    std::string File;   // empty: none
    std::string Error;  // empty: none
  };
  // The rows fix which argument wins. After "--" even "--help" is a file name, a lone "-" is one
  // too, and --help beats an earlier --version. A file read before the error is still reported:
  // "a.sna", "b.sna" gives Error with File a.sna, while "offscreen" after the refused -platform is
  // not taken as a file.
  const TCase cases[] = {
      {{}, TAction::Run, "", ""},
      {{"game.z80"}, TAction::Run, "game.z80", ""},
      {{"--", "-odd name.sna"}, TAction::Run, "-odd name.sna", ""},
      {{"-"}, TAction::Run, "-", ""},
      {{"--help"}, TAction::Help, "", ""},
      {{"game.sna", "--version"}, TAction::Version, "game.sna", ""},
      {{"--version", "--help"}, TAction::Help, "", ""},
      {{"--", "--help"}, TAction::Run, "--help", ""},
      {{"--fullscreen"}, TAction::Error, "", "--fullscreen: no such option (see --help)"},
      {{"-platform", "offscreen"}, TAction::Error, "", "-platform: no such option (see --help)"},
      {{"a.sna", "b.sna"}, TAction::Error, "a.sna", "b.sna: one file at most (a.sna is the first)"},
  };
  for (const TCase& c : cases) {
    // The arguments in quotes tell which row failed; the first row has none and shows nothing.
    std::string shown;
    for (const std::string& argument : c.Arguments) shown += " '" + argument + "'";
    const TEmulatorCommandLine line = ParseEmulatorCommandLine(c.Arguments);
    EXPECT_EQ(line.Action, c.Action) << shown;
    // An absent file compares as the empty string, as the table writes it.
    EXPECT_EQ(line.File.value_or(""), c.File) << shown;
    EXPECT_EQ(line.Error, c.Error) << shown;
  }
}

TEST(EmulatorCommandLine, HelpNamesEveryOptionAndTheExitStatuses) {
  const std::string help = EmulatorHelpText();
  // Only fragments are searched for, so the wording around them is free to change.
  for (const char* part : {"[FILE]", "--help", "--version", "Exit status", "2 for a command line"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
}

}  // namespace
