// spectrum48k-run: the ZX Spectrum 48K for scripts, without a window.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "ending_signals.h"
#include "program_version.h"
#include "run_error.h"
#include "spectrum_run.h"
#include "utf8.h"

namespace {

// The message with every byte that is not printable UTF-8 (a control
// character, a byte of no UTF-8 character) written as \xFF, so that what a
// command line or a file name holds shows as it is.
std::string Printable(const std::string& message) {
  std::string shown;
  for (std::size_t at = 0; at < message.size();) {
    const std::optional<TUtf8Character> character = DecodeUtf8(message, at);
    const unsigned char byte = static_cast<unsigned char>(message[at]);
    if (character && !(character->Length == 1 && (byte < 0x20 || byte == 0x7F))) {
      shown.append(message, at, character->Length);
      at += character->Length;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    shown += escaped;
    ++at;
  }
  return shown;
}

void PrintError(const std::exception& error) {
  std::fprintf(stderr, "%s: %s\n", ProgramName, Printable(error.what()).c_str());
}

int Print(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  return std::fflush(stdout) == 0 ? ExitStatus::Success : ExitStatus::OutputFailed;
}

}  // namespace

int main(int argc, char** argv) {
  HandleEndingSignals();
  try {
    const TRunOptions options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (options.Help) return Print(HelpText());
    if (options.Version) return Print(std::string(ProgramName) + " " + ProgramVersion + "\n");
    return RunSpectrum(options);
  } catch (const ERunError& error) {
    PrintError(error);
    return error.Status;
  } catch (const std::exception& error) {
    PrintError(error);
    return ExitStatus::OutputFailed;
  }
}
