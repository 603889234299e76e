// spectrum48k-run: the ZX Spectrum 48K for scripts, without a window.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "command_line.h"
#include "ending_signals.h"
#include "program_version.h"
#include "run_error.h"
#include "spectrum_run.h"

namespace {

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
    std::fprintf(stderr, "%s: %s\n", ProgramName, error.what());
    return error.Status;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, error.what());
    return ExitStatus::OutputFailed;
  }
}
